#pragma once
// Start-up stages written to the standard output by the automation build of the host (and by
// the bench's bare shell), one line each, "pelmar-stage NAME EPOCH_MS": the benches and the
// host tests read them to tell where the time to the first screen goes.
#include <webkit2/webkit2.h>

#include <string_view>

namespace pelmar {

// Writes one stage of the program itself, timed now.
void report_stage(std::string_view name);

// Forwards the page's stages (its files served, the interface's marks) once its first real
// screen is painted. Call before the web view loads its page.
void forward_page_stages(WebKitUserContentManager* content);

}  // namespace pelmar
