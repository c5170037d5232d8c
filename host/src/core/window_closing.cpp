/*
 * Steps a close through open, saving and closed, and supplies the script that collects the page's
 * saves. Each call checks the phase first, so a late or repeated signal gets nothing and
 * close_window is returned at most once.
 */
#include "window_closing.h"

namespace pelmar {

std::string closing_saves_script() {
  // dispatchEvent runs its listeners before returning, so the saves they hand over at once are in
  // the array when allSettled reads it.
  return "const saves = [];\n"
         "dispatchEvent(new CustomEvent('" +
         std::string(kClosingEventName) +
         "', { detail: Object.freeze({ waitUntil: (save) => { saves.push(save); } }) }));\n"
         "await Promise.allSettled(saves);";
}

CloseStep WindowClosing::close_requested(bool page_responsive) {
  if (phase_ != Phase::open) return CloseStep::nothing;
  if (!page_responsive) {
    phase_ = Phase::closed;
    return CloseStep::close_window;
  }
  // Stays open: an owner who chose to stay may ask again.
  return CloseStep::ask_page;
}

CloseStep WindowClosing::page_agreed() {
  if (phase_ != Phase::open) return CloseStep::nothing;
  phase_ = Phase::saving;
  return CloseStep::flush_page;
}

CloseStep WindowClosing::saves_ended() {
  if (phase_ != Phase::saving) return CloseStep::nothing;
  phase_ = Phase::closed;
  return CloseStep::close_window;
}

}  // namespace pelmar
