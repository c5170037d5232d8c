// The rules of field reports and dictation that need no running service: what the assistant
// understands of a text (the table of contracts/dictation.json), what a file is by its first
// bytes, how long a voice note's container says it lasts, and a photo's size by its header.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "assistant/understanding.h"
#include "common/utf.h"
#include "field/jpeg_size.h"
#include "files/report_media.h"
#include "image_fixtures.h"
#include "report_fixtures.h"

namespace {

using nlohmann::json;
using namespace pelmar;

// Loads the table that the understanding tests run on. A function that returns a value can't use
// ASSERT, so a missing file is recorded by EXPECT and then makes the parse throw, which ends the
// test as failed.
json dictation_table() {
  std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/dictation.json");
  EXPECT_TRUE(in) << "missing contracts/dictation.json";
  return json::parse(in);
}

// Builds the catalogue the parser is given. The five values are matched by position, so their
// order must follow the members of KnownItem.
std::vector<KnownItem> catalog_of(const json& table) {
  std::vector<KnownItem> items;
  for (const auto& i : table["catalog"])
    items.push_back({i["id"], i["label"], i["unit"], i["vatCategory"], i["unitPriceCents"]});
  return items;
}

// An absent value becomes JSON null, so it can be compared directly with a null in the table. An
// empty string stays a string and doesn't equal null.
json nullable(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// Each case runs against the same catalogue and clients, and is either refused as a whole or
// compared field by field.
TEST(Understanding, TheCasesOfTheSharedTable) {
  const auto table = dictation_table();
  const auto catalog = catalog_of(table);
  std::vector<KnownClient> clients;
  for (const auto& c : table["clients"]) clients.push_back({c["id"], c["name"]});
  for (const auto& c : table["cases"]) {
    // Adds the case's name to each failure below, as the assertions themselves don't say which row
    // they are on.
    SCOPED_TRACE(c["name"].get<std::string>());
    const auto order = understand_order(c["text"].get<std::string>(), catalog, clients);
    if (c.contains("refused")) {
      // The message is evaluated only when the assertion fails, that is when an order exists, so
      // the dereference never meets an empty optional.
      EXPECT_FALSE(order) << "understood " << order->lines.size() << " lines";
      continue;
    }
    // Stops the whole test here, since the lines below dereference the order.
    ASSERT_TRUE(order);
    json lines = json::array();
    for (const auto& l : order->lines)
      lines.push_back({{"catalogItemId", nullable(l.catalog_item_id)},
                       {"label", l.label},
                       {"unit", l.unit},
                       {"qtyMilli", l.qty_milli},
                       {"unitPriceCents", l.unit_price_cents},
                       {"vatCategory", l.vat_category}});
    // Whole arrays are compared, so a missing, extra or reordered line fails; the order of keys
    // within a line doesn't matter.
    EXPECT_EQ(lines, c["lines"]);
    EXPECT_EQ(order->unmatched_lines, c["unmatchedLines"]);
    EXPECT_EQ(nullable(order->client_id), c["clientId"]);
    EXPECT_EQ(nullable(order->client_heard), c["clientHeard"]);
    // Compared only in the cases that list it, so a new row may leave it out.
    if (c.contains("heard")) EXPECT_EQ(order->heard, c["heard"]);
  }
}

TEST(Understanding, SuggestionsByTheirKeyWords) {
  const auto table = dictation_table();
  const auto catalog = catalog_of(table);
  for (const auto& c : table["suggestions"]) {
    const std::string text = c["text"];
    SCOPED_TRACE(text);
    const auto s = suggestion_of(text, catalog);
    // A null intent in the table means that the text must give no suggestion at all.
    if (c["intent"].is_null()) {
      EXPECT_FALSE(s) << "gave " << s->intent;
      continue;
    }
    ASSERT_TRUE(s);
    EXPECT_EQ(s->intent, c["intent"]);
    EXPECT_EQ(nullable(s->status_hint), c["statusHint"]);
    EXPECT_EQ(s->incident, c["incident"]);
    EXPECT_EQ(nullable(s->catalog_item_id), c["catalogItemId"]);
    // These texts come back unchanged as their own summary; the cut of a long one is tested below.
    EXPECT_EQ(s->summary, text);
  }
}

TEST(Understanding, ALongTextIsCutAndStillReadWhole) {
  std::string said;
  // Gives 250 identical items of 18 characters, 4,500 in all, so that both the cap on lines and
  // the cap on the summary are passed.
  for (int i = 0; i < 250; ++i) said += "2 heures de pose, ";
  const auto order = understand_order(said, {}, {});
  ASSERT_TRUE(order);
  EXPECT_EQ(order->lines.size(), kMaxHeardLines);
  // The closing words stand after all the repeated text, far beyond what the summary keeps.
  const auto s = suggestion_of(said + " c'est terminé", {});
  ASSERT_TRUE(s);
  // Counts characters and not bytes: an accented letter takes two bytes in UTF-8, so a byte count
  // could differ from the limit.
  EXPECT_EQ(decode_utf8(s->summary)->size(), kMaxSummaryChars);
}

// The function gets bytes alone, with no file name or declared type, so a text that merely names a
// type is worth nothing.
TEST(ReportMedia, TypedFromTheFirstBytesOnly) {
  struct Case {
    const char* name;
    std::string bytes;
    // Empty for what is not accepted in a report, which includes a well-formed image of another
    // format such as the PNG below.
    std::optional<ReportMedia> media;
  };
  const Case cases[] = {
      {"a JPEG", pelmar::testing::jpeg_image(8, 6), ReportMedia::Jpeg},
      {"an Ogg Opus stream", pelmar::testing::ogg_opus_audio(1000), ReportMedia::Ogg},
      {"an MP4", pelmar::testing::mp4_audio(1000), ReportMedia::Mp4},
      {"a WebM", pelmar::testing::webm_audio(), ReportMedia::WebM},
      {"a PNG", pelmar::testing::png_image(8, 6), std::nullopt},
      {"an EBML file that is not WebM", std::string("\x1A\x45\xDF\xA3\x84\x42\x82\x88matroska") + std::string(60, 'q'),
       std::nullopt},
      {"text calling itself a photo", "image/jpeg", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(report_media_of(c.bytes), c.media) << c.name;
}

TEST(ReportMedia, LengthsTheContainersAnnounce) {
  struct Case {
    const char* name;
    ReportMedia media;
    std::string bytes;
    // Empty when no length can be read, which is kept apart from a length of zero.
    std::optional<std::int64_t> ms;
  };
  // The lengths are in milliseconds. Ogg counts samples, so the Vorbis case needs its own rate:
  // 121,000 ms at 44,100 Hz is 5,336,100 samples, and dividing by Opus's 48,000 would give about
  // 111,169 ms.
  const Case cases[] = {
      {"Opus, pre-skip taken off", ReportMedia::Ogg, pelmar::testing::ogg_opus_audio(95'250), 95'250},
      {"Vorbis at 44.1 kHz", ReportMedia::Ogg, pelmar::testing::ogg_vorbis_audio(121'000, 44'100), 121'000},
      {"MP4 mvhd version 0", ReportMedia::Mp4, pelmar::testing::mp4_audio(3'000), 3'000},
      {"MP4 mvhd version 1", ReportMedia::Mp4, pelmar::testing::mp4_audio(130'000, 1), 130'000},
      {"a WebM says nothing", ReportMedia::WebM, pelmar::testing::webm_audio(), std::nullopt},
      {"an Ogg cut in its first page", ReportMedia::Ogg, pelmar::testing::ogg_opus_audio(5'000).substr(0, 30),
       std::nullopt},
      {"an MP4 without moov", ReportMedia::Mp4, pelmar::testing::mp4_audio(3'000).substr(0, 20), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(container_duration_ms(c.media, c.bytes), c.ms) << c.name;
}

TEST(JpegSize, ReadFromTheHeader) {
  // The sides differ, so swapping them would show, and 1601 is no multiple of 8: a size taken from
  // whole JPEG blocks would come out larger than the image.
  const auto size = jpeg_size(pelmar::testing::jpeg_image(1601, 900));
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 1601);
  EXPECT_EQ(size->height, 900);
  // A header cut before its size, or opening bytes with nothing valid behind them, gives no size
  // instead of a wrong one.
  EXPECT_FALSE(jpeg_size(pelmar::testing::jpeg_image(20, 10).substr(0, 40)));
  EXPECT_FALSE(jpeg_size("\xFF\xD8\xFF\xE0 not a header"));
}

}  // namespace
