// Rendering of the printed invoice: a short one and the longest one (200 lines, several pages),
// with every mention a balance invoice to a business carries.
#include <benchmark/benchmark.h>

#include "invoices/invoice_print.h"

namespace {

// Times render_invoice_pdf on a filled-in invoice whose number of lines is the benchmark's
// argument. The builder multiplies per-line figures by that count, so the totals stay consistent
// at either length. The invoice is built once outside the loop, and only the rendering is timed.
// The size of the last PDF is reported beside the time.
pelmar::InvoicePrint invoice_of(int lines) {
  pelmar::InvoicePrint p;
  p.kind_label = "Facture de solde";
  p.number = "F-2026-0042";
  p.issued_on = "2026-03-14";
  p.operation_date = "2026-03-12";
  p.seller_name = "Atelier Dupré";
  p.seller_lines = {"12 rue des Lilas",
                    "69003 Lyon",
                    "SARL au capital de 1 000,00 €",
                    "SIRET 123 456 789 00012",
                    "N° TVA intracommunautaire FR40123456789",
                    "RCS Lyon 123 456 789"};
  p.client_name = "SCI Les Tilleuls";
  p.client_lines = {"4 place du Marché", "38000 Grenoble", "SIREN 732829320"};
  p.site = "Chantier de la rue Haute";
  p.references = {"Bon de commande : BC-42", "Devis D-2026-0007",
                  "Nature de l'opération : Livraison de biens et prestation de services"};
  for (int i = 0; i < lines; ++i)
    p.lines.push_back({"Pose de carrelage grand format, joints époxy, pièce " + std::to_string(i + 1), "M2", 12'500,
                       4'590, 2000, 57'375});
  // Figures before deductions: five lines give 286'875 + 57'375 of VAT = 344'250.
  p.works = pelmar::InvoicePrintTotals{{{2000, 57'375LL * lines, 11'475LL * lines}},
                                       57'375LL * lines,
                                       11'475LL * lines,
                                       68'850LL * lines};
  p.deductions = {{"F-2026-0040", "2026-02-01", 30'000, 6'000, 36'000}};
  // What is left after the deduction of 30'000 + 6'000 = 36'000: five lines leave 256'875 + 51'375
  // = 308'250. A change to the deduction must be made here too, as nothing recomputes these sums.
  p.totals = {{{2000, 57'375LL * lines - 30'000, 11'475LL * lines - 6'000}},
              57'375LL * lines - 30'000,
              11'475LL * lines - 6'000,
              68'850LL * lines - 36'000};
  // The due date is plain text, not computed: 30 days after the issue date 2026-03-14 is
  // 13/04/2026.
  p.payment_mentions = {"Date d'échéance : 13/04/2026 (à 30 jours).",
                        "Pénalités de retard : trois fois le taux d'intérêt légal",
                        "Escompte pour paiement anticipé : néant",
                        "Indemnité forfaitaire pour frais de recouvrement : 40 €"};
  p.legal_mentions = {"Option pour le paiement de la taxe d'après les débits",
                      "Assurance professionnelle : Mutuelle du Bâtiment, contrat 42-1789, zone couverte : France"};
  return p;
}

void render(benchmark::State& state) {
  const auto p = invoice_of(int(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = pelmar::render_invoice_pdf(p);
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(render)->Arg(5)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
