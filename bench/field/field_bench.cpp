// The stand-in's field work in one thread: a dictation of 2 000 characters understood against a
// catalog of 500 items and 200 clients (goal: under 5 ms), and the checks of a 450 KiB photo
// report before it is kept (typing, JPEG header, digest; goal: the whole upload under 10 ms).
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <string>
#include <vector>

#include "assistant/understanding.h"
#include "common/digest.h"
#include "field/jpeg_size.h"
#include "files/report_media.h"

namespace {
using namespace pelmar;

// Measures how long a dictated order takes to understand and how long a photo takes to check, on
// inputs that come out the same at each run. This word table feeds both the catalog labels and the
// dictation, so the dictated words do occur among the items. The inputs are built before the timed
// loops. Indexes are taken modulo 28, the length of the table, so adding or removing a word means
// changing them too.
const char* const kWords[] = {"pose",    "carrelage", "peinture", "plinthe", "joint",   "enduit", "parquet",
                              "faience", "dalle",     "cloison",  "isolant", "robinet", "evier",  "vasque",
                              "spot",    "prise",     "cable",    "tableau", "gaine",   "chape",  "ragreage",
                              "meuble",  "porte",     "fenetre",  "volet",   "seuil",   "marche", "rampe"};

std::vector<KnownItem> catalog() {
  std::vector<KnownItem> items;
  for (int i = 0; i < 500; ++i) {
    // The second word moves one place further with each round of 28, so pairs do not repeat: item
    // 0 is "pose pose 0", item 28 is "pose carrelage 28".
    const std::string label = std::string(kWords[i % 28]) + " " + kWords[(i / 28 + i) % 28] + " " + std::to_string(i);
    items.push_back({"item-" + std::to_string(i), label, "M2", "NORMAL", 1000 + i});
  }
  return items;
}

std::vector<KnownClient> clients() {
  std::vector<KnownClient> list;
  for (int i = 0; i < 200; ++i) list.push_back({"client-" + std::to_string(i), "Client " + std::to_string(i)});
  return list;
}

std::string dictation() {
  std::string text;
  // An entry adds at most 27 characters, so the loop ends at 1'986 or less and the 14 of the
  // client's mention still fit in 2'000.
  for (int i = 0; text.size() < 1'960; ++i)
    text += std::to_string(i % 9 + 1) + " m2 de " + kWords[i % 28] + " " + kWords[(i * 5) % 28] + ", ";
  text += "chez Client 17";
  return text.substr(0, 2'000);
}

void Dictation2000CharactersAgainst500Items(benchmark::State& state) {
  const auto items = catalog();
  const auto known = clients();
  const auto text = dictation();
  for (auto _ : state) benchmark::DoNotOptimize(understand_order(text, items, known));
}
BENCHMARK(Dictation2000CharactersAgainst500Items)->Unit(benchmark::kMillisecond);

// A 1200 × 1600 photo of noise, encoded until it weighs about 450 KiB.
std::string photo() {
  const int width = 1200, height = 1600;
  std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
  unsigned seed = 7;
  // Unsigned overflow wraps, which the generator relies on; the top byte is kept because its low
  // bits repeat after short cycles.
  for (auto& p : pixels) p = static_cast<unsigned char>((seed = seed * 1103515245 + 12345) >> 24);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the output itself and leaves it to the caller, hence the
  // free() below.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 25, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &pixels[std::size_t(info.next_scanline) * width * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Finishing flushes the last bytes and sets the final out and size, so the copy has to come
  // after it.
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&info);
  free(out);
  return bytes;
}

void PhotoReportChecks(benchmark::State& state) {
  const auto bytes = photo();
  state.counters["KiB"] = double(bytes.size()) / 1024;
  for (auto _ : state) {
    benchmark::DoNotOptimize(report_media_of(bytes));
    benchmark::DoNotOptimize(jpeg_size(bytes));
    benchmark::DoNotOptimize(sha256_hex(bytes));
  }
}
BENCHMARK(PhotoReportChecks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
