// Secrets and instants: tokens and codes are random and of the announced form,
// pairing codes match however they are typed, instants keep their one format.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "common/clock.h"
#include "common/digest.h"
#include "common/ids.h"
#include "common/keyed_hash.h"
#include "common/secret_box.h"
#include "common/value_rules.h"

namespace {

using namespace pelmar;

// Each round draws one of every kind; the two sets drop duplicates, so any repeat among the 200
// tokens or ids shows as a smaller size at the end. Codes are checked for form alone, since values
// that short may repeat by chance.
TEST(Secrets, TokensCodesAndIdsAreRandomAndWellFormed) {
  std::set<std::string> tokens, ids;
  for (int i = 0; i < 200; ++i) {
    auto t = new_token();
    // The alphabet holds 64 characters, 6 bits each: 44 × 6 = 264 bits, which is 33 whole bytes
    // and so needs no padding.
    EXPECT_TRUE(std::regex_match(t, std::regex("[A-Za-z0-9_-]{44}"))) << t;  // 264 bits
    tokens.insert(t);
    auto id = new_id();
    EXPECT_TRUE(is_uuid(id)) << id;
    // In the 8-4-4-4-12 layout, index 14 opens the third group (8 + 1 + 4 + 1) and holds the UUID
    // version; 4 is the random kind.
    EXPECT_EQ(id[14], '4');
    ids.insert(id);
    EXPECT_TRUE(check_six_digit_code(new_sign_in_code()).ok());
    // The class leaves out I, L, O, 0 and 1, which are easily mistaken for one another when a code
    // is copied by hand.
    EXPECT_TRUE(std::regex_match(new_pairing_code(), std::regex("[A-HJKMNP-Z2-9]{8}")));
  }
  EXPECT_EQ(tokens.size(), 200u);
  EXPECT_EQ(ids.size(), 200u);
}

TEST(Secrets, PairingCodesMatchHoweverTheyAreTyped) {
  EXPECT_EQ(normalise_pairing_code(" abcd-efgh "), "ABCDEFGH");
  EXPECT_EQ(normalise_pairing_code("AB CD\tEF GH"), "ABCDEFGH");
}

TEST(Secrets, DigestsAndComparison) {
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(equal_constant_time("abc", "abc"));
  EXPECT_FALSE(equal_constant_time("abc", "abd"));
  // A shared prefix is not enough: texts of different lengths must compare as different.
  EXPECT_FALSE(equal_constant_time("abc", "abcd"));
}

TEST(Secrets, KeyedHashIsHmacSha256UnderAKeyMadeOnceAndKeptPrivate) {
  // RFC 4231, test case 2.
  EXPECT_EQ(hmac_sha256_hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char tmpl[] = "/tmp/pelmar-key-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  const auto path = dir / "hmac.key";
  const auto first = KeyedHash::load_or_create(path);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // st_mode also carries the file type; the mask keeps the permission bits, which must let the
  // owner alone read and write.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  EXPECT_EQ(KeyedHash::load_or_create(path).hex("pairing code", "ABCDEFGH"), first.hex("pairing code", "ABCDEFGH"))
      << "the key changed between two starts";
  // The first argument separates uses: the same code hashed for pairing and for sign-in gives two
  // values, so one cannot stand in for the other.
  EXPECT_NE(first.hex("pairing code", "ABCDEFGH"), first.hex("sign-in code", "ABCDEFGH"));
  EXPECT_NE(first.hex("pairing code", "ABCDEFGH"), KeyedHash(std::string(32, 'k')).hex("pairing code", "ABCDEFGH"));

  // Five bytes instead of 32 must raise an error. Replacing the file with a new key would silently
  // change every hash computed from then on.
  std::ofstream(path, std::ios::trunc) << "short";
  EXPECT_THROW(KeyedHash::load_or_create(path), std::runtime_error) << "a damaged key was taken";
  std::filesystem::remove_all(dir);
}

TEST(Secrets, SealedSecretsOpenOnlyWithTheirKeyForTheirRecord) {
  char tmpl[] = "/tmp/pelmar-box-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  const auto box = SecretBox::load_or_create(dir / "secret.key");
  const std::string address = "https://calendar.google.com/calendar/ical/x/private-y/basic.ics";
  const auto sealed = box.seal(address, "calendar 1");
  EXPECT_EQ(sealed.find("private-y"), std::string::npos) << "the secret shows through";
  // Sealing differs from call to call, so sealed texts cannot be compared to find out whether two
  // secrets are equal.
  EXPECT_NE(box.seal(address, "calendar 1"), sealed) << "the same secret sealed alike twice";
  EXPECT_EQ(box.open(sealed, "calendar 1"), address);
  EXPECT_EQ(SecretBox::load_or_create(dir / "secret.key").open(sealed, "calendar 1"), address)
      << "the key changed between two starts";
  EXPECT_EQ(box.open(sealed, "calendar 2"), std::nullopt) << "opened for another record";
  EXPECT_EQ(SecretBox(std::string(32, 'k')).open(sealed, "calendar 1"), std::nullopt) << "opened without the key";
  auto changed = sealed;
  // Flips the lowest bit of the middle byte. The expected nullopt means that tampering is
  // detected, not that altered text comes back.
  changed[changed.size() / 2] ^= 1;
  EXPECT_EQ(box.open(changed, "calendar 1"), std::nullopt) << "a changed ciphertext opened";
  EXPECT_EQ(box.open(sealed.substr(0, 20), "calendar 1"), std::nullopt);
  EXPECT_EQ(box.open(box.seal("", "empty"), "empty"), "");
  std::filesystem::remove_all(dir);
}

TEST(Instants, FormatAndParseRoundTrip) {
  struct Case {
    const char* text;
    const char* formatted;
  } cases[] = {
      {"2026-01-31T08:15:00Z", "2026-01-31T08:15:00.000Z"},
      {"2024-02-29T23:59:59.5Z", "2024-02-29T23:59:59.500Z"},
      {"1999-12-31T00:00:00.123456Z", "1999-12-31T00:00:00.123Z"},
  };
  // The table covers no fraction (padded to .000), one digit (.5 becomes .500) and six digits
  // (.123456 becomes .123).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = parse_instant(c.text);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(format_instant(*t), c.formatted);
  }
  // 2026 is not a leap year, so its 29 February is refused, while that of 2024 in the table is
  // accepted.
  EXPECT_FALSE(parse_instant("2026-02-29T00:00:00Z").has_value());
}

TEST(Instants, ClockMovesOnlyWhereItIsTold) {
  Clock clock;
  clock.set_now(*parse_instant("2030-06-01T12:00:00Z"));
  auto a = clock.now();
  EXPECT_EQ(format_instant(a).substr(0, 16), "2030-06-01T12:00");
  clock.advance(std::chrono::hours(25));
  // Thirteen characters reach the hour: 12:00 plus 25 hours is 13:00 on the following day.
  EXPECT_EQ(format_instant(clock.now()).substr(0, 13), "2030-06-02T13");
}

}  // namespace
