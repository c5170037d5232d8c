// The rules the program and the service share for signed documents, from the same cases:
// where a block is drawn on a page, and the names files are saved under.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "common/file_names.h"
#include "pdf/block_box.h"

using nlohmann::json;
using namespace pelmar;

namespace {

json contract(const std::string& name) {
  std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/" + name);
  return json::parse(in);
}

TEST(BlockBox, SharedCases) {
  const auto cases = contract("block-box.json");  // held: a range over a part of a temporary would dangle
  for (const auto& c : cases["cases"]) {
    SCOPED_TRACE(c["name"].get<std::string>());
    const auto& p = c["placement"];
    const auto box = pdf::block_box(c["page"]["width"], c["page"]["height"], p["x"], p["y"],
                                    *pdf::block_size_named(p["size"].get<std::string>()),
                                    *pdf::block_kind_named(p["kind"].get<std::string>()));
    EXPECT_NEAR(box.left, c["box"]["left"].get<double>(), 1e-9);
    EXPECT_NEAR(box.top, c["box"]["top"].get<double>(), 1e-9);
    EXPECT_NEAR(box.width, c["box"]["width"].get<double>(), 1e-9);
    EXPECT_NEAR(box.height, c["box"]["height"].get<double>(), 1e-9);
  }
}

TEST(FileNames, SharedCases) {
  const auto cases = contract("signed_file_name.json");
  for (const auto& c : cases["cases"])
    EXPECT_EQ(signed_file_name(c["title"].get<std::string>(), c["seq"].get<int>()), c["name"].get<std::string>())
        << c["title"];
  for (const auto& c : cases["archives"])
    EXPECT_EQ(folder_archive_name(c["title"].get<std::string>()), c["name"].get<std::string>()) << c["title"];
}

}  // namespace
