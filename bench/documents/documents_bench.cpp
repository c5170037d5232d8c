// A signed document at the limits: a PDF of 50 pages and about 10 MiB (each page draws a picture
// of its own), its import checks, the deposit scanner over it, and its signing with a block on
// every page. Goals: checks under 300 ms, scanning under 200 ms, signing under 1.5 s.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "files/file_scan.h"
#include "pdf/pdf_examine.h"
#include "pdf/pdf_signing.h"
#include "pdf/signature_blocks.h"

namespace {

constexpr int kPages = 50;
constexpr int kSide = 453;  // a grey picture of 453 x 453 bytes a page: 50 of them, about 10 MiB

// Pages, each with a picture of random grey bytes (as a scan is: hardly compressible), written
// with a classic cross-reference table.
std::string large_pdf() {
  std::mt19937 random(42);
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int p = 0; p < kPages; ++p) {
    const int page = int(objects.size()) + 1, content = page + 1, picture = page + 2;
    kids += std::to_string(page) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " + std::to_string(content) +
                      " 0 R /Resources << /XObject << /Im0 " + std::to_string(picture) + " 0 R >> >> >>");
    const std::string draw = "q 500 0 0 700 47 71 cm /Im0 Do Q";
    objects.push_back("<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "\nendstream");
    std::string grey(size_t(kSide) * kSide, '\0');
    for (auto& c : grey) c = char(random());
    objects.push_back("<< /Type /XObject /Subtype /Image /Width " + std::to_string(kSide) + " /Height " +
                      std::to_string(kSide) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
                      std::to_string(grey.size()) + " >>\nstream\n" + grey + "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  std::string out = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t at : offsets) {
    std::string n = std::to_string(at);
    out += std::string(10 - n.size(), '0') + n + " 00000 n \n";
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// A stroke of ink as a PNG, as the owner's drawn signature is kept.
std::string signature_png() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 120);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_width(cr, 4);
  cairo_move_to(cr, 10, 90);
  cairo_curve_to(cr, 80, 10, 160, 110, 290, 30);
  cairo_stroke(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(surface);
  return png;
}

const std::string& document() {
  static const std::string pdf = large_pdf();
  return pdf;
}

void import_checks(benchmark::State& state) {
  const auto& pdf = document();
  for (auto _ : state) {
    auto facts = pelmar::pdf::examine_pdf(pdf, kPages);
    if (!std::holds_alternative<pelmar::pdf::PdfFacts>(facts)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(facts);
  }
  state.counters["MiB"] = double(pdf.size()) / (1 << 20);
}

void scanning(benchmark::State& state) {
  const auto& pdf = document();
  for (auto _ : state) benchmark::DoNotOptimize(pelmar::scan_file(pdf));
}

void signing(benchmark::State& state) {
  const auto& pdf = document();
  pelmar::pdf::BlockContent content{signature_png(),
                                    {{"Atelier Dupré", true}, {"3 rue Haute, 69003 Lyon"}},
                                    "Signé le 21/12/2026"};
  const pelmar::pdf::BlockArt art{pelmar::pdf::draw_block(pelmar::pdf::BlockKind::Complet, content),
                                  pelmar::pdf::draw_block(pelmar::pdf::BlockKind::Paraphe, content)};
  std::vector<pelmar::pdf::Placement> placements;
  for (int p = 1; p <= kPages; ++p)
    placements.push_back({p, 0.75, 0.88, pelmar::pdf::BlockSize::Normal,
                          p == kPages ? pelmar::pdf::BlockKind::Complet : pelmar::pdf::BlockKind::Paraphe});
  for (auto _ : state) {
    auto signed_pdf = pelmar::pdf::sign_pdf(pdf, placements, art);
    if (!std::holds_alternative<std::string>(signed_pdf)) state.SkipWithError("not signed");
    benchmark::DoNotOptimize(signed_pdf);
  }
}

}  // namespace

BENCHMARK(import_checks)->Unit(benchmark::kMillisecond);
BENCHMARK(scanning)->Unit(benchmark::kMillisecond);
BENCHMARK(signing)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
