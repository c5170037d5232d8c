#pragma once
// Closing the window, in order: the page's leave warning (operations still waiting to be
// sent), then the page's device saves still waiting for their quiet time, written at once,
// then the window. The host waits for those saves a bounded time, so that a page that
// hangs never keeps the window open.
#include <chrono>
#include <string>
#include <string_view>

namespace pelmar {

// The event the page receives on its window just before the window closes. A listener hands
// each save it starts to `event.detail.waitUntil(promise)`.
inline constexpr std::string_view kClosingEventName = "pelmar-host-closing";

// How long the host waits for the page's saves: a device write takes milliseconds.
inline constexpr std::chrono::milliseconds kClosingSavesLimit{2000};

// Body of the async function the host runs in the page: announces the close, then settles
// once every save handed over has settled (a failed save does not keep the window).
std::string closing_saves_script();

// What the platform does next.
enum class CloseStep {
  nothing,       // a close is already under way or over
  ask_page,      // run the page's leave warning; the page then agrees or the owner stays
  flush_page,    // announce the close to the page and wait, at most the limit, for its saves
  close_window,  // end the window now
};

// The order of the steps, whatever the road to closing (the close button, the system, an
// automation session closing the page): every road ends the window exactly once.
class WindowClosing {
 public:
  // The owner or the system asks to close; a page that no longer answers is not asked.
  CloseStep close_requested(bool page_responsive);
  // The page let itself be closed (its leave warning passed, or it was closed directly).
  CloseStep page_agreed();
  // The page's saves have settled, the page can no longer answer, or the wait ran out:
  // whichever comes first ends the window, the others find it closed.
  CloseStep saves_ended();

 private:
  enum class Phase { open, saving, closed };
  Phase phase_ = Phase::open;
};

}  // namespace pelmar
