// Command-line options of the service.
#include "common/options.h"

#include <gtest/gtest.h>

namespace {

using namespace pelmar;

// On a refusal the expectation fails without stopping the test and default options come back, so a
// failed parse shows as failed checks rather than an exception from `std::get`.
ServiceOptions parsed(const std::vector<std::string>& args, const std::string& xdg = "") {
  auto r = parse_options(args, "/home/u", xdg);
  EXPECT_TRUE(std::holds_alternative<ServiceOptions>(r));
  return std::holds_alternative<ServiceOptions>(r) ? std::get<ServiceOptions>(r) : ServiceOptions{};
}

TEST(Options, DefaultsFollowTheProgramsOrigins) {
  auto o = parsed({});
  EXPECT_EQ(o.host, "127.0.0.1");
  EXPECT_EQ(o.port, 3000);
  EXPECT_EQ(o.data_dir, "/home/u/.local/share/pelmar-service");
  EXPECT_EQ(o.allowed_origins,
            (std::vector<std::string>{"pelmar://localhost", "http://127.0.0.1:1420", "http://localhost:1420"}));
  EXPECT_FALSE(o.test_hooks);
  // A non-empty second argument takes the place of /home/u/.local/share.
  EXPECT_EQ(parsed({}, "/xdg").data_dir, "/xdg/pelmar-service");
}

TEST(Options, ReadsEveryOption) {
  auto o = parsed({"--listen", "0.0.0.0:8080", "--data-dir=/d", "--allow-origin", "http://127.0.0.1:4000",
                   "--allow-origin", "http://127.0.0.1:4001", "--test-hooks", "--demo"});
  EXPECT_EQ(o.host, "0.0.0.0");
  EXPECT_EQ(o.port, 8080);
  EXPECT_EQ(o.data_dir, "/d");
  // Origins given on the command line replace the three default ones, and repeating the option
  // adds to the list.
  EXPECT_EQ(o.allowed_origins, (std::vector<std::string>{"http://127.0.0.1:4000", "http://127.0.0.1:4001"}));
  EXPECT_TRUE(o.test_hooks);
  EXPECT_TRUE(o.demo);
  // The brackets only separate an IPv6 host from its port and are not kept in the host; port 0 is
  // accepted.
  EXPECT_EQ(parsed({"--listen", "[::1]:0"}).host, "::1");
}

TEST(Options, RefusesWhatItCannotUse) {
  // Each entry breaks one rule, in order: missing value, no host, port above 65535, trailing
  // letter in the port, missing value, origin without a scheme, origin with a trailing slash,
  // unknown option.
  const std::vector<std::vector<std::string>> bad = {
      {"--listen"},
      {"--listen", "3000"},
      {"--listen", "h:70000"},
      {"--listen", "h:12x"},
      {"--data-dir"},
      {"--allow-origin", "localhost"},
      {"--allow-origin", "http://a/"},
      {"--verbose"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_TRUE(std::holds_alternative<OptionsError>(parse_options(args, "/home/u", "")));
  }
}

}  // namespace
