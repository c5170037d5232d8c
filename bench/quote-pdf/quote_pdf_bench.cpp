// Rendering of the printed quote: a short quote and the longest one (200 lines, several pages).
#include <benchmark/benchmark.h>

#include "quotes/quote_pdf.h"

namespace {

// Times render_quote_pdf on a quote whose number of lines is the benchmark's argument. The quote
// is built once before the loop, so the time is that of rendering alone, and the size of the last
// PDF is reported with it.
pelmar::QuotePrint quote_of(int lines) {
  pelmar::QuotePrint q;
  q.number = "D-2026-0042";
  q.signed_on = "2026-01-15";
  q.valid_until = "2026-02-14";
  q.seller_name = "Atelier Dupré";
  q.seller_lines = {"12 rue des Lilas, 69003 Lyon", "SIRET 123 456 789 00012"};
  q.client_name = "Martine Lefèvre";
  q.client_lines = {"4 place du Marché", "38000 Grenoble"};
  for (int i = 0; i < lines; ++i)
    q.lines.push_back({"Pose de carrelage grand format, joints époxy, pièce " + std::to_string(i + 1), "M2", 12'500,
                       4'590, 2000, 57'375});
  q.by_rate = {{2000, 57'375LL * lines, 11'475LL * lines}};
  // The totals repeat the single rate's row above and must change with it: 200 lines give
  // 11'475'000 + 2'295'000 of VAT = 13'770'000.
  q.total_ht_cents = 57'375LL * lines;
  q.total_vat_cents = 11'475LL * lines;
  q.total_ttc_cents = q.total_ht_cents + q.total_vat_cents;
  q.legal_mentions = {"Assurance professionnelle : Mutuelle du Bâtiment, contrat 42-1789"};
  return q;
}

void render(benchmark::State& state) {
  const auto q = quote_of(int(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = pelmar::render_quote_pdf(q);
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(render)->Arg(5)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
