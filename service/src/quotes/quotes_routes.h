/*
 * Declares the call that registers the quote endpoints on an API.
 */
#pragma once
#include <memory>

#include "http/api.h"
#include "quotes/quotes.h"

namespace pelmar {

void add_quote_routes(Api& api, std::shared_ptr<Quotes> quotes);

}  // namespace pelmar
