/*
 * Prints stage lines from two sources: report_stage stamps the host's own, while
 * forward_page_stages injects a script whose messages on_page_stage checks before printing them
 * unchanged.
 */
#include "startup_stages.h"

#include <cstdio>
#include <string>

#include "startup_stages_script.h"

namespace pelmar {
namespace {

constexpr const char* kHandler = "pelmarStages";

void write_line(std::string_view stage) {
  std::printf("pelmar-stage %.*s\n", static_cast<int>(stage.size()), stage.data());
  // Output to a pipe is held in a buffer, so without the flush a reader would see stages late.
  std::fflush(stdout);
}

// A page stage is "name epoch-ms"; anything else would break the line format and is dropped.
bool well_formed(std::string_view stage) {
  // Only length and characters are checked: "a b c" passes, while a capital or a newline drops the
  // stage.
  if (stage.empty() || stage.size() > 80) return false;
  for (char c : stage) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ' ';
    if (!allowed) return false;
  }
  return true;
}

void on_page_stage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  gchar* text = jsc_value_to_string(value);
  if (well_formed(text)) write_line(text);
  g_free(text);
}

}  // namespace

void report_stage(std::string_view name) {
  char at[32];
  // Microseconds become milliseconds with three decimals: 1700000000123456 is written as
  // 1700000000123.456.
  std::snprintf(at, sizeof at, "%.3f", static_cast<double>(g_get_real_time()) / 1000.0);
  write_line(std::string(name) + " " + at);
}

void forward_page_stages(WebKitUserContentManager* content) {
  // The name after the colons must equal kHandler, and connecting before registering leaves no
  // moment when a message could go unheard.
  g_signal_connect(content, "script-message-received::pelmarStages", G_CALLBACK(on_page_stage), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, kHandler);
  WebKitUserScript* script = webkit_user_script_new(kStartupStagesScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace pelmar
