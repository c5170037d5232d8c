#pragma once
// Where the window goes when its page asks for an address. The window only ever shows the
// page's own origin; the addresses the owner expects to open (web pages, mail, telephone)
// go to the owner's default programs, and everything else is dropped, so that no other site
// runs inside the window and sees the host's marker.
#include <string>
#include <string_view>

namespace pelmar {

enum class NavigationVerdict {
  stay,          // the window shows it
  open_outside,  // the owner's default program shows it; the window stays on its page
  refuse,        // nothing happens
};

// A navigation in the window (a link, `location`, a reload), or a page asking for a new window
// (`window.open`, a link with a target); the application has one window only.
enum class NavigationTarget { window, new_window };

// `page_origin` is the origin the window's page is served from, as "scheme://host[:port]".
// `uri` is the address the web view is about to load, in its canonical form.
NavigationVerdict decide_navigation(std::string_view uri, std::string_view page_origin, NavigationTarget target);

// The web view's URL pattern for every address of the page's origin, for the allow-lists of
// the scripts the host puts into the page.
std::string page_url_pattern(std::string_view page_origin);

}  // namespace pelmar
