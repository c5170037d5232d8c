// JSON written as it goes reads back as the values written, whatever the texts hold.
#include "common/json_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace pelmar {
namespace {

// Builds one object through a single JsonWriter, parses it with nlohmann::json and compares member
// by member, so escaping, commas and nesting are judged by an independent parser.
TEST(JsonWriter, TextsAndValuesReadBackAsWritten) {
  const std::string texts[] = {"",
                               "Mme \"Durand\"",
                               "C:\\chantier\\",
                               "ligne 1\nligne 2\r\n\tfin",
                               "\x01\x1f\x7f",
                               "Société Générale « Lyon » — 😀",
                               "</script>"};
  JsonWriter w;
  w.begin_object().key("texts").begin_array();
  for (const auto& t : texts) w.value(t);
  w.end_array();
  w.key("none").value(std::optional<std::string>());
  w.key("some").value(std::optional<std::string>("F-2026-0001"));
  // This is -(2^53 - 1), the edge of the range where a double still holds each integer exactly; it
  // must come back digit for digit.
  w.key("cents").value(std::int64_t(-9'007'199'254'740'991));
  w.key("flag").value(false);
  // raw gets text that is already JSON: written as a string instead, it would not equal the parsed
  // array below.
  w.key("kept").raw(R"(["étape 1","b"])");
  w.key("empty").begin_object().end_object();
  w.key("nested").begin_array().begin_object().key("a").null().end_object().begin_array().end_array().end_array();
  w.end_object();
  // parse throws on malformed text, so a misplaced comma ends the test here.
  const auto read = nlohmann::json::parse(w.take());
  for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(read["texts"][i], texts[i]) << i;
  EXPECT_EQ(read["none"], nullptr);
  EXPECT_EQ(read["some"], "F-2026-0001");
  EXPECT_EQ(read["cents"], -9'007'199'254'740'991);
  EXPECT_EQ(read["flag"], false);
  EXPECT_EQ(read["kept"], nlohmann::json::parse(R"(["étape 1","b"])"));
  EXPECT_EQ(read["empty"], nlohmann::json::object());
  EXPECT_EQ(read["nested"], nlohmann::json::parse(R"([{"a":null},[]])"));
}

}  // namespace
}  // namespace pelmar
