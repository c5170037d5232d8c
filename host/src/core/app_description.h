#pragma once
// Everything the platform layer needs to open the application, built once before the window.
#include <string>
#include <string_view>
#include <vector>

#include "asset_table.h"
#include "content_policy.h"
#include "result.h"

namespace pelmar {

struct WindowConfig {
  std::string label = "main";
  std::string title = "Pelmar";
  int width = 1280;  // initial inner size, logical pixels
  int height = 800;
  int min_width = 1024;
  int min_height = 700;
  bool resizable = true;
};

struct AppDescription {
  std::string product_name;
  std::string version;
  std::string application_id;
  WindowConfig window;
  PolicyVariant policy_variant = PolicyVariant::release;
  std::string content_policy;
  std::string page_origin;    // the only origin the window shows: the private one, or the development server's
  std::string start_url;      // the page, under that origin
  std::string marker_script;  // installs the marker object before the interface's script runs
  std::vector<std::string> permissions;  // granted to the window `main` only
  AssetTable assets{std::span<const AssetEntry>{}};
  std::vector<std::string_view> asset_index;
  std::vector<unsigned char> window_icon_png;  // empty when the icon table has none
};

// `service_origin`, when given (the automation build only), replaces the origin the interface was
// built with: the policy lets the page reach it and the marker hands it to the page.
AppDescription describe_application(const AssetTable& assets, const AssetTable& icons, PolicyVariant variant,
                                    std::string_view service_origin = {});

// Builds the description on its own thread with an 8 MiB stack and waits for it.
Result<AppDescription> build_description_on_thread(const AssetTable& assets, const AssetTable& icons,
                                                   PolicyVariant variant, std::string_view service_origin = {});

// The application icons compiled into this executable.
AssetTable icon_assets();

}  // namespace pelmar
