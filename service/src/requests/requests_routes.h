#pragma once
#include <memory>

#include "http/api.h"
#include "requests/requests.h"

namespace pelmar {

// The owner's routes of requests, their addresses and replies.
void add_request_routes(Api& api, std::shared_ptr<Requests> requests);
// The public request page behind the request link (request_page.cpp).
void add_request_page_routes(Api& api, std::shared_ptr<Requests> requests);
// `/_test/requests/…`: the assistant's and the addresses' switches, an immediate reading pass.
void add_request_test_hooks(Api& api, std::shared_ptr<Requests> requests);

}  // namespace pelmar
