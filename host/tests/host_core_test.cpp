#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app_description.h"
#include "asset_table.h"
#include "content_policy.h"
#include "host_marker.h"
#include "media_types.h"
#include "navigation_policy.h"
#include "stack_thread.h"
#include "window_closing.h"

namespace pelmar {
AssetTable fixture_assets();

void PrintTo(NavigationVerdict verdict, std::ostream* out) {
  *out << (verdict == NavigationVerdict::stay           ? "stay"
           : verdict == NavigationVerdict::open_outside ? "open_outside"
                                                        : "refuse");
}
}  // namespace pelmar

namespace {

using namespace pelmar;

std::string fixture_file(const std::string& relative) {
  std::ifstream in(std::filesystem::path(PELMAR_FIXTURE_DIST) / relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AssetTable, ResolvesRequestsWithTheirFallbacks) {
  struct Case {
    const char* request;
    const char* served;
    const char* media_type;
    bool has_policy;
  } cases[] = {
      {"/", "/index.html", "text/html; charset=utf-8", true},
      {"/index.html", "/index.html", "text/html; charset=utf-8", true},
      {"/accueil", "/index.html", "text/html; charset=utf-8", true},
      {"/devis/123?x=1", "/index.html", "text/html; charset=utf-8", true},
      {"/inconnu.png", "/index.html", "text/html; charset=utf-8", true},
      {"/favicon.svg", "/favicon.svg", "image/svg+xml", false},
      {"/guide", "/guide.html", "text/html; charset=utf-8", true},
      {"/aide", "/aide/index.html", "text/html; charset=utf-8", true},
      {"/assets/index-abcd1234.js?v=2#top", "/assets/index-abcd1234.js", "text/javascript; charset=utf-8", false},
      {"/assets/data-0f0f0f0f.bcmap", "/assets/data-0f0f0f0f.bcmap", "application/octet-stream", false},
  };
  const auto table = fixture_assets();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto served = serve(table, c.request);
    ASSERT_TRUE(served.ok()) << served.error();
    EXPECT_EQ(served.value().path, c.served);
    EXPECT_EQ(served.value().media_type, c.media_type);
    EXPECT_EQ(served.value().has_policy, c.has_policy);
    const auto& body = served.value().body;
    EXPECT_EQ(std::string(body.begin(), body.end()), fixture_file(std::string(c.served).substr(1)));
  }
}

TEST(AssetTable, IsBuiltFromEveryFileOfTheFolderSortedByPath) {
  const auto table = fixture_assets();
  std::vector<std::string> paths;
  for (const auto& e : table.entries()) paths.emplace_back(e.path);
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/aide/index.html", "/assets/data-0f0f0f0f.bcmap", "/assets/index-abcd1234.js",
                                      "/favicon.svg", "/guide.html", "/index.html"}));
  for (const auto& e : table.entries()) EXPECT_LT(e.compressed_size, e.size + 32) << e.path;
}

TEST(AssetTable, ReportsCorruptDataAndAMissingPage) {
  const unsigned char garbage[] = {0xff, 0x00, 0x13, 0x37};
  const AssetEntry entries[] = {{"/app.js", garbage, sizeof garbage, 10}};
  const AssetTable table(entries);
  EXPECT_FALSE(serve(table, "/app.js").ok());
  EXPECT_FALSE(serve(table, "/accueil").ok());  // no index.html to fall back on
}

TEST(MediaTypes, FollowTheExtensionOfTheServedFile) {
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-1a2b3c4d.js", "text/javascript; charset=utf-8"},
      {"/assets/pdf.worker.min-1a2b3c4d.mjs", "text/javascript; charset=utf-8"},
      {"/assets/index-1a2b3c4d.css", "text/css; charset=utf-8"},
      {"/assets/inter-1a2b3c4d.woff2", "font/woff2"},
      {"/pdf-renderer/wasm/openjpeg.wasm", "application/wasm"},
      {"/pdf-renderer/iccs/CGATS001Compat-v2-micro.icc", "application/vnd.iccprofile"},
      {"/pdf-renderer/standard_fonts/FoxitSerif.pfb", "application/x-font-type1"},
      {"/pdf-renderer/standard_fonts/LiberationSans-Regular.ttf", "font/ttf"},
      {"/pdf-renderer/cmaps/UniJIS-UTF8-H.bcmap", "application/octet-stream"},
      {"/favicon.svg", "image/svg+xml"},
      {"/LICENSE", "application/octet-stream"},
      {"/dossier.v2/fichier", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(media_type_for(c.path), c.type) << c.path;
}

TEST(ContentPolicy, ReleaseAndDevelopmentStringsAreExact) {
  const PolicyOrigins origins{"http://127.0.0.1:3000", "pelmar-ipc://localhost", "ws://127.0.0.1:1420"};
  EXPECT_EQ(content_policy(PolicyVariant::release, origins),
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
            "connect-src 'self' pelmar-ipc://localhost http://127.0.0.1:3000 blob:; "
            "img-src 'self' blob: data:; media-src 'self' blob:; font-src 'self'; style-src 'self'; "
            "worker-src 'self' blob:; frame-src blob:; object-src 'none'; base-uri 'none'; "
            "form-action 'none'; frame-ancestors 'none'");
  EXPECT_EQ(content_policy(PolicyVariant::development, origins),
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'unsafe-inline'; "
            "connect-src 'self' pelmar-ipc://localhost http://127.0.0.1:3000 blob: ws://127.0.0.1:1420; "
            "img-src 'self' blob: data:; media-src 'self' blob:; font-src 'self'; "
            "style-src 'self' 'unsafe-inline'; worker-src 'self' blob:; frame-src blob:; object-src 'none'; "
            "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
}

TEST(ContentPolicy, CarriesTheServiceOriginOfThisBuild) {
  const auto policy = content_policy(PolicyVariant::release, build_policy_origins());
  EXPECT_NE(policy.find(std::string("connect-src 'self' pelmar-ipc://localhost ") + PELMAR_SERVICE_URL + " blob:;"),
            std::string::npos)
      << policy;
}

TEST(StackThread, RunsTheJobOnAThreadWithTheStackAsked) {
  // 16 MiB of locals: the system's usual thread stack (8 MiB) would overflow.
  constexpr std::size_t kUsed = 16u << 20;
  std::thread::id ran_on;
  const auto failed = run_with_stack(kUsed + (8u << 20), [&] {
    volatile unsigned char block[kUsed];
    block[0] = 1;
    block[kUsed - 1] = 1;
    ran_on = std::this_thread::get_id();
  });
  ASSERT_FALSE(failed) << failed->message;
  EXPECT_NE(ran_on, std::thread::id());
  EXPECT_NE(ran_on, std::this_thread::get_id());
}

TEST(ContentPolicy, TakesOnlyABareServiceOrigin) {
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:3000", true},
      {"https://service.pelmar.fr", true},
      {"http://localhost", true},
      {"http://127.0.0.1:3000/", false},
      {"http://127.0.0.1:3000/api", false},
      {"http://127.0.0.1:3000; script-src *", false},
      {"http://127.0.0.1:3000' });alert(1);//", false},
      {"http://a b", false},
      {"ftp://127.0.0.1", false},
      {"javascript:alert(1)", false},
      {"http://", false},
      {"", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(is_service_origin(text), ok) << text;
}

TEST(AppDescription, AGivenServiceOriginReachesThePolicyAndTheMarker) {
  const auto table = fixture_assets();
  const auto given = describe_application(table, AssetTable({}), PolicyVariant::release, "http://127.0.0.1:41234");
  auto origins = build_policy_origins();
  origins.service = "http://127.0.0.1:41234";
  EXPECT_EQ(given.content_policy, content_policy(PolicyVariant::release, origins));
  EXPECT_EQ(given.marker_script, host_marker_script(PELMAR_VERSION, "http://127.0.0.1:41234"));
  EXPECT_NE(given.marker_script.find("serviceUrl: 'http://127.0.0.1:41234'"), std::string::npos) << given.marker_script;

  // Without one, the page gets only the marker and the policy names the origin of the build.
  const auto built = describe_application(table, AssetTable({}), PolicyVariant::release);
  EXPECT_EQ(built.content_policy, content_policy(PolicyVariant::release, build_policy_origins()));
  EXPECT_EQ(built.marker_script,
            std::string("Object.defineProperty(globalThis, '__PELMAR_HOST__', { value: Object.freeze({ version: '") +
                PELMAR_VERSION + "' }), enumerable: false, configurable: false, writable: false });");
}

TEST(AppDescription, IsBuiltOnItsOwnThreadWithTheWindowAndTheIndex) {
  const auto table = fixture_assets();
  auto built = build_description_on_thread(table, icon_assets(), PolicyVariant::release);
  ASSERT_TRUE(built.ok()) << built.error();
  const auto& d = built.value();
  EXPECT_EQ(d.product_name, "Pelmar");
  EXPECT_EQ(d.version, PELMAR_VERSION);
  EXPECT_EQ(d.application_id, "fr.pelmar.desktop");
  EXPECT_EQ(d.window.label, "main");
  EXPECT_EQ(d.window.title, "Pelmar");
  EXPECT_EQ(std::pair(d.window.width, d.window.height), std::pair(1280, 800));
  EXPECT_EQ(std::pair(d.window.min_width, d.window.min_height), std::pair(1024, 700));
  EXPECT_EQ(d.page_origin, "pelmar://localhost");
  EXPECT_EQ(d.start_url, "pelmar://localhost/index.html");
  EXPECT_EQ(d.content_policy, content_policy(PolicyVariant::release, build_policy_origins()));
  EXPECT_EQ(d.asset_index.size(), table.size());
  EXPECT_EQ(d.assets.find("/favicon.svg"), table.find("/favicon.svg"));
  // The window icon is a real PNG.
  ASSERT_GT(d.window_icon_png.size(), 8u);
  EXPECT_EQ(std::string(d.window_icon_png.begin() + 1, d.window_icon_png.begin() + 4), "PNG");

  auto dev = build_description_on_thread(table, AssetTable({}), PolicyVariant::development);
  ASSERT_TRUE(dev.ok());
  EXPECT_TRUE(dev.value().window_icon_png.empty());
  EXPECT_EQ(dev.value().page_origin, std::string("http://127.0.0.1:") + PELMAR_DEV_SERVER_PORT);
  EXPECT_EQ(dev.value().start_url, std::string("http://127.0.0.1:") + PELMAR_DEV_SERVER_PORT + "/");
}

TEST(NavigationPolicy, TheWindowKeepsItsOriginAndHandsOnlyWebMailAndTelephoneOn) {
  using V = NavigationVerdict;
  constexpr auto window = NavigationTarget::window;
  constexpr auto new_window = NavigationTarget::new_window;
  constexpr const char* own = "pelmar://localhost";
  constexpr const char* dev = "http://127.0.0.1:1420";
  struct Case {
    const char* uri;
    const char* origin;
    NavigationTarget target;
    V verdict;
  } cases[] = {
      // The page's own addresses, and the files it makes (downloads), stay in the window.
      {"pelmar://localhost/index.html", own, window, V::stay},
      {"pelmar://localhost/accueil?onglet=2#haut", own, window, V::stay},
      {"pelmar://localhost", own, window, V::stay},
      {"PELMAR://LocalHost/index.html", own, window, V::stay},
      {"blob:pelmar://localhost/2f1c9a4e-8d0b-4a55-9c61-0e0d3b7a1f20", own, window, V::stay},
      // ... but never open a second window.
      {"pelmar://localhost/accueil", own, new_window, V::refuse},
      // Look-alikes of the origin are other origins, and of a scheme nobody else should get.
      {"pelmar://localhost.exemple.fr/index.html", own, window, V::refuse},
      {"pelmar://localhost@exemple.fr/index.html", own, window, V::refuse},
      {"pelmar://localhost:8080/index.html", own, window, V::refuse},
      {"pelmar:localhost/index.html", own, window, V::refuse},
      {"blob:https://exemple.fr/2f1c9a4e-8d0b-4a55-9c61-0e0d3b7a1f20", own, window, V::refuse},
      {"blob:blob:pelmar://localhost/2f1c9a4e", own, window, V::refuse},
      // Web pages, mail and telephone go to the owner's programs, from a link, a script or a new window.
      {"https://www.urssaf.fr/accueil/independant/micro-entrepreneur/taux-cotisations.html", own, window,
       V::open_outside},
      {"https://www.urssaf.fr/accueil/", own, new_window, V::open_outside},
      {"http://exemple.fr/", own, window, V::open_outside},
      {"HTTPS://Exemple.fr/Page", own, window, V::open_outside},
      {"https://localhost/index.html", own, window, V::open_outside},
      {"mailto:contact@exemple.fr?subject=Devis%20DE-2026-001", own, new_window, V::open_outside},
      {"tel:+33123456789", own, window, V::open_outside},
      // ... and only well-formed ones.
      {"https://", own, window, V::refuse},
      {"https:exemple.fr", own, window, V::refuse},
      {"mailto:", own, window, V::refuse},
      {"https://exemple.fr/un espace", own, window, V::refuse},
      {"https://exemple.fr/\n", own, window, V::refuse},
      {"https://exemple.fr/\x7f", own, window, V::refuse},
      {"https://exempl\xc3\xa9.fr/", own, window, V::refuse},
      // Local files, scripts, inline documents and other programs' schemes go nowhere.
      {"file:///etc/passwd", own, window, V::refuse},
      {"file:///home/moi/facture.pdf", own, new_window, V::refuse},
      {"file://serveur/partage/facture.pdf", own, window, V::refuse},
      {"javascript:alert(1)", own, window, V::refuse},
      {"data:text/html,%3Cp%3Ebonjour%3C/p%3E", own, window, V::refuse},
      {"about:blank", own, new_window, V::refuse},
      {"about:blank", own, window, V::refuse},
      {"ftp://exemple.fr/fichier", own, window, V::refuse},
      {"smb://serveur/partage", own, window, V::refuse},
      {"ms-settings:privacy", own, window, V::refuse},
      {"x-exemple+app:ouvrir", own, window, V::refuse},
      {"", own, window, V::refuse},
      {":", own, window, V::refuse},
      {"1http://exemple.fr/", own, window, V::refuse},
      {"//exemple.fr/", own, window, V::refuse},
      // The development build shows the development server's origin, that port only.
      {"http://127.0.0.1:1420/", dev, window, V::stay},
      {"http://127.0.0.1:1420/src/main.tsx?t=1", dev, window, V::stay},
      {"blob:http://127.0.0.1:1420/2f1c9a4e", dev, window, V::stay},
      {"http://127.0.0.1:3000/health", dev, window, V::open_outside},
      {"http://127.0.0.1:1420@exemple.fr/", dev, window, V::open_outside},
      {"http://127.0.0.1:14200/", dev, window, V::open_outside},
      {"pelmar://localhost/index.html", dev, window, V::refuse},
      {"http://127.0.0.1:1420/", own, window, V::open_outside},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_navigation(c.uri, c.origin, c.target), c.verdict)
        << c.uri << " from " << c.origin << (c.target == new_window ? " in a new window" : "");
  }
}

TEST(NavigationPolicy, TheMarkerPatternCoversThePageOriginOnly) {
  EXPECT_EQ(page_url_pattern("pelmar://localhost"), "pelmar://localhost/*");
  // The web view's patterns carry no port.
  EXPECT_EQ(page_url_pattern("http://127.0.0.1:1420"), "http://127.0.0.1/*");
}

TEST(WindowClosing, EveryRoadEndsTheWindowOnceAndOnlyAfterThePageSaves) {
  enum class Event { request, request_hung, agreed, ended };
  using Step = CloseStep;
  struct Case {
    const char* road;
    std::vector<std::pair<Event, Step>> sequence;
  } cases[] = {
      {"close button, page saves in time",
       {{Event::request, Step::ask_page},
        {Event::agreed, Step::flush_page},
        {Event::ended, Step::close_window},
        // The bound on the wait runs out later: the window has ended already.
        {Event::ended, Step::nothing}}},
      {"the owner stays, then closes again",
       {{Event::request, Step::ask_page},
        {Event::request, Step::ask_page},
        {Event::agreed, Step::flush_page},
        {Event::ended, Step::close_window}}},
      {"pressed again while the page saves",
       {{Event::request, Step::ask_page},
        {Event::agreed, Step::flush_page},
        {Event::request, Step::nothing},
        {Event::agreed, Step::nothing},
        {Event::ended, Step::close_window}}},
      {"closed by an automation session, without the leave warning",
       {{Event::agreed, Step::flush_page}, {Event::ended, Step::close_window}, {Event::agreed, Step::nothing}}},
      {"a page that no longer answers is neither asked nor waited for",
       {{Event::request_hung, Step::close_window},
        {Event::agreed, Step::nothing},
        {Event::ended, Step::nothing},
        {Event::request, Step::nothing}}},
      {"nothing ends the window before the page agreed",
       {{Event::ended, Step::nothing}, {Event::request, Step::ask_page}, {Event::ended, Step::nothing}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    WindowClosing closing;
    for (std::size_t i = 0; i < c.sequence.size(); ++i) {
      SCOPED_TRACE("event " + std::to_string(i));
      const auto [event, expected] = c.sequence[i];
      const Step step = event == Event::request        ? closing.close_requested(true)
                        : event == Event::request_hung ? closing.close_requested(false)
                        : event == Event::agreed       ? closing.page_agreed()
                                                       : closing.saves_ended();
      EXPECT_EQ(step, expected);
    }
  }
}

}  // namespace
