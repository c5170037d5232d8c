/*
 * Declares the function that adds the micro-enterprise routes to the API.
 */
#pragma once
#include <memory>

#include "http/api.h"
#include "micro/micro_books.h"

namespace pelmar {

void add_micro_routes(Api& api, std::shared_ptr<MicroBooks> books);

}  // namespace pelmar
