// JSON text written piece by piece reads back as the document it stands for.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/json_writer.h"

namespace {

TEST(JsonWriter, ReadsBackAsTheDocumentItWrites) {
  pelmar::JsonWriter w;
  w.begin_array();
  w.begin_object();
  w.key("text").string("guillemets \" barre \\ saut\nde ligne \x01 é 𝄞");
  w.key("none").string_or_null(std::nullopt);
  w.key("some").string_or_null(std::string("x"));
  w.key("n").number(-42);
  w.key("yes").boolean(true);
  w.key("list").raw(R"(["a",1])");
  w.key("empty").begin_array();
  w.end_array();
  w.key("inner").begin_object();
  w.end_object();
  w.end_object();
  w.null();
  w.number(0);
  w.end_array();
  EXPECT_EQ(nlohmann::json::parse(w.text()),
            nlohmann::json::parse(R"([{"text":"guillemets \" barre \\ saut\nde ligne \u0001 é 𝄞","none":null,
              "some":"x","n":-42,"yes":true,"list":["a",1],"empty":[],"inner":{}},null,0])"));
}

}  // namespace
