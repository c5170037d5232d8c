#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app_description.h"
#include "asset_table.h"
#include "content_policy.h"
#include "host_marker.h"
#include "media_types.h"
#include "window_closing.h"

namespace pelmar {
AssetTable fixture_assets();
}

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
  EXPECT_EQ(paths, (std::vector<std::string>{"/aide/index.html", "/assets/data-0f0f0f0f.bcmap",
                                             "/assets/index-abcd1234.js", "/favicon.svg", "/guide.html",
                                             "/index.html"}));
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
  EXPECT_EQ(dev.value().start_url, std::string("http://127.0.0.1:") + PELMAR_DEV_SERVER_PORT + "/");
}

TEST(WindowClosing, EveryRoadEndsTheWindowOnceAndOnlyAfterThePageSaves) {
  enum class Event { request, request_hung, agreed, ended };
  using Step = CloseStep;
  struct Case {
    const char* road;
    std::vector<std::pair<Event, Step>> sequence;
  } cases[] = {
      {"close button, page saves in time",
       {{Event::request, Step::ask_page}, {Event::agreed, Step::flush_page}, {Event::ended, Step::close_window},
        // The bound on the wait runs out later: the window has ended already.
        {Event::ended, Step::nothing}}},
      {"the owner stays, then closes again",
       {{Event::request, Step::ask_page}, {Event::request, Step::ask_page}, {Event::agreed, Step::flush_page},
        {Event::ended, Step::close_window}}},
      {"pressed again while the page saves",
       {{Event::request, Step::ask_page}, {Event::agreed, Step::flush_page}, {Event::request, Step::nothing},
        {Event::agreed, Step::nothing}, {Event::ended, Step::close_window}}},
      {"closed by an automation session, without the leave warning",
       {{Event::agreed, Step::flush_page}, {Event::ended, Step::close_window}, {Event::agreed, Step::nothing}}},
      {"a page that no longer answers is neither asked nor waited for",
       {{Event::request_hung, Step::close_window}, {Event::agreed, Step::nothing}, {Event::ended, Step::nothing},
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
