#pragma once
// The platform layer: one native window with the system web view. Each platform has one
// implementation file; everything it needs to know comes from the AppDescription.
#include "../core/app_description.h"
#include "../core/result.h"

namespace pelmar {

struct PlatformOptions {
  // Only the test build of the host lets a WebDriver take control of the web view.
  bool allow_automation = false;
  // The test build writes its start-up stages on the standard output for the benches and tests.
  bool report_stages = false;
};

// Opens the window `main` and runs the event loop until it closes; the exit status on success.
Result<int> run_webview_app(const AppDescription& description, const PlatformOptions& options);

}  // namespace pelmar
