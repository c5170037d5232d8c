// Reading supplier invoices as a refresh takes them in: a thousand CII XML of a few lines each,
// and writing an own invoice of 200 lines as CII.
#include <benchmark/benchmark.h>

#include "einvoice/cii_reader.h"
#include "einvoice/cii_writer.h"

namespace {

// Times the CII reader and the CII writer on invoices built in memory. One builder supplies both:
// three-line invoices are turned into XML before the clock starts, so the reading loop pays for
// read_cii alone, and the writing loop serialises one invoice built beforehand. Results go through
// DoNotOptimize so that the compiler cannot drop the calls.
pelmar::CiiDocument invoice_of(int lines) {
  pelmar::CiiDocument d;
  d.number = "F-2026-0042";
  d.type_code = "380";
  d.issue_date = "2026-09-15";
  d.due_date = "2026-10-15";
  d.seller = {"Matériaux Roux", "552081317", "FR12552081317", "3 rue Haute", "69003", "Lyon"};
  d.buyer = {"Atelier Dupré", "732829320", std::nullopt, "1 place Ronde", "38000", "Grenoble"};
  for (int i = 0; i < lines; ++i)
    d.lines.push_back({"Plaque de plâtre BA13, lot " + std::to_string(i + 1), 12'500, "C62", 4'590, 57'375, "S", 2000});
  d.taxes = {{"S", 2000, 57'375LL * lines, 11'475LL * lines, std::nullopt}};
  // The totals must agree with the lines: 12'500 x 4'590 / 1'000 = 57'375 a line, with 11'475 of
  // VAT at 20 %, so three lines give 172'125 + 34'425 = 206'550.
  d.total_ht_cents = 57'375LL * lines;
  d.total_vat_cents = 11'475LL * lines;
  d.total_ttc_cents = d.due_cents = d.total_ht_cents + d.total_vat_cents;
  return d;
}

void ReadThousandReceived(benchmark::State& state) {
  std::vector<std::string> files;
  for (int i = 0; i < 1000; ++i) {
    auto d = invoice_of(3);
    d.number = "FR-" + std::to_string(i);
    files.push_back(pelmar::write_cii(d));
  }
  for (auto _ : state)
    for (const auto& f : files) benchmark::DoNotOptimize(pelmar::read_cii(f));
}
BENCHMARK(ReadThousandReceived)->Unit(benchmark::kMillisecond);

void WriteInvoiceOf200Lines(benchmark::State& state) {
  const auto d = invoice_of(200);
  for (auto _ : state) benchmark::DoNotOptimize(pelmar::write_cii(d));
}
BENCHMARK(WriteInvoiceOf200Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
