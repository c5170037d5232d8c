/*
 * Declares the function that registers the catalog's HTTP routes on an Api.
 */
#pragma once
#include <memory>

#include "catalog/catalog.h"
#include "http/api.h"

namespace pelmar {

void add_catalog_routes(Api& api, std::shared_ptr<Catalog> catalog);

}  // namespace pelmar
