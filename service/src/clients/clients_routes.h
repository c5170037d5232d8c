/*
 * Declares the function that registers the client routes on an Api.
 */
#pragma once
#include <memory>

#include "clients/clients.h"
#include "http/api.h"

namespace pelmar {

void add_client_routes(Api& api, std::shared_ptr<Clients> clients);

}  // namespace pelmar
