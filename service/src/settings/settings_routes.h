/*
 * Declares the function that adds the owner's settings routes to the Api.
 */
#pragma once
#include <memory>

#include "http/api.h"
#include "settings/settings.h"

namespace pelmar {

void add_settings_routes(Api& api, std::shared_ptr<Settings> settings);

}  // namespace pelmar
