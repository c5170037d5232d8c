// Base64 as files and tokens travel in it, and the strict reading of uploaded files.
#include "common/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using pelmar::decode_base64_strict;

TEST(Base64, EncodesTheStandardVectors) {
  // RFC 4648, section 10.
  const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(pelmar::encode_base64(bytes), text) << bytes;
    if (*bytes) {
      EXPECT_EQ(decode_base64_strict(text), std::optional<std::string>(bytes)) << text;
    }
  }
  // The URL-safe alphabet for tokens, without padding.
  EXPECT_EQ(pelmar::encode_base64("\xfb\xff\xbf"), "+/+/");
  EXPECT_EQ(pelmar::encode_base64url("\xfb\xff\xbf"), "-_-_");
  EXPECT_EQ(pelmar::encode_base64url("\xfb\xff"), "-_8");
}

TEST(Base64, LongFilesRoundTrip) {
  // Longer than one piece of the encoder, and not a whole number of groups.
  std::string bytes(3 * 1024 * 1024 + 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131 + i / 7) & 0xFF);
  const auto text = pelmar::encode_base64(bytes);
  EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(decode_base64_strict(text), std::optional<std::string>(bytes));
}

TEST(Base64, StrictReadingAcceptsOneSpellingOnly) {
  struct {
    const char* text;
    const char* bytes;  // nullptr when refused
  } cases[] = {
      {"TWFu", "Man"},   {"TWE=", "Ma"},     {"TQ==", "M"},         {"", nullptr},
      {"TWF", nullptr},  {"TW E=", nullptr}, {"TQ==TWFu", nullptr},  // padding inside: two files glued together
      {"TW=u", nullptr}, {"====", nullptr},  {"TR==", nullptr},      // non-zero padding bits
      {"TWF=", nullptr}, {"TWF\n", nullptr}, {" TWF", nullptr},      // white space the library's decoder would skip
      {"TW-u", nullptr},                                             // the URL-safe alphabet
  };
  for (const auto& c : cases) {
    auto decoded = decode_base64_strict(c.text);
    if (c.bytes) EXPECT_EQ(decoded, std::optional<std::string>(c.bytes)) << c.text;
    else EXPECT_FALSE(decoded) << c.text;
  }
}

}  // namespace
