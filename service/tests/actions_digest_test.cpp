// The canonical form behind every `payloadSha256`.
#include <gtest/gtest.h>

#include "common/digest.h"

namespace {

// Keys sort by byte value, so "Z" (0x5A) comes before "z" (0x7A), at each depth. Arrays keep their
// order: [3,2,...] is not sorted.
TEST(CanonicalJson, SortsKeysDropsWhiteSpaceAndKeepsUtf8) {
  struct Case {
    const char* input;
    const char* canonical;
  } cases[] = {
      {R"({ "b": 1, "a": "é" })", R"({"a":"é","b":1})"},
      {R"({"z": {"y": [3, 2, {"b": null, "a": true}]}, "Z": "x"})", R"({"Z":"x","z":{"y":[3,2,{"a":true,"b":null}]}})"},
      {R"({"text": "ligne 1\nligne \"2\""})", R"({"text":"ligne 1\nligne \"2\""})"},
  };
  for (const auto& c : cases) EXPECT_EQ(pelmar::canonical_json(nlohmann::json::parse(c.input)), c.canonical) << c.input;
}

TEST(CanonicalJson, DigestIsLowerCaseHexOfTheCanonicalForm) {
  auto a = nlohmann::json::parse(R"({"b": 1, "a": 2})");
  auto b = nlohmann::json::parse(R"({"a":2,"b":1})");
  // The inputs differ in key order and spacing alone, so their digests must agree.
  EXPECT_EQ(pelmar::canonical_sha256(a), pelmar::canonical_sha256(b));
  // Ties the digest to the exact canonical bytes: a single extra space would change the stored
  // digests.
  EXPECT_EQ(pelmar::canonical_sha256(a), pelmar::sha256_hex(R"({"a":2,"b":1})"));
  // Known value of SHA-256 over the bytes of `{}`.
  EXPECT_EQ(pelmar::canonical_sha256(nlohmann::json::object()),
            "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a");
}

}  // namespace
