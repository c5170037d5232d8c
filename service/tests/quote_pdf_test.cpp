// The printed quote, read back as a reader would: its text extracted with pdftotext.
#include "quotes/quote_pdf.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "pdf/french_format.h"

namespace pelmar {
namespace {

// Cairo may deliver the PNG in several pieces, so each call adds to the string that sample_png
// passes as the closure. Returning success tells cairo to go on.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Draws a curved stroke on a transparent surface and returns it encoded as PNG, so the tests need
// no image files. The surface has to outlive the stream write, which is why it is destroyed last.
std::string sample_png(int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
  cairo_set_line_width(cr, 4);
  cairo_move_to(cr, 5, height - 5);
  cairo_curve_to(cr, width / 3.0, 0, width / 2.0, height, width - 5.0, 5);
  cairo_stroke(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(s, append, &png);
  cairo_surface_destroy(s);
  return png;
}

// Returns what the command writes to standard output. Its exit status is not looked at: a tool
// that can't run gives an empty string, and the checks that expect text then fail. On a null pipe
// the loop is skipped and pclose is not called.
std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while (pipe && (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
  return out;
}

struct Extracted {
  std::string text;
  std::string info;
};

// The process id in the file name keeps test processes running side by side off each other's file.
// Setting KEEP_PDF in the environment leaves the PDF on disk to be looked at.
Extracted read_back(const std::string& pdf) {
  const auto path = std::filesystem::temp_directory_path() / ("quote-pdf-" + std::to_string(::getpid()) + ".pdf");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the two tools open it.
  std::ofstream(path, std::ios::binary) << pdf;
  // With -layout, words side by side on the page stay on one text line, which the searches for
  // whole phrases rely on. The final dash sends the text to standard output, where run collects
  // it.
  Extracted e{run("pdftotext -layout '" + path.string() + "' -"), run("pdfinfo '" + path.string() + "'")};
  if (!getenv("KEEP_PDF")) std::filesystem::remove(path);
  return e;
}

// Builds line_count identical tiling lines plus one travel line at another rate, so both rates
// show up in by_rate. One tiling line is 12.5 m² at 45,90 €, which makes 573,75 €, or 57,375
// cents. Its VAT at 10 % is 5,737.5 cents, taken as 5,738.
QuotePrint fixture(int line_count) {
  QuotePrint q;
  q.number = "D-2026-0042";
  q.signed_on = "2026-01-15";
  q.valid_until = "2026-02-14";
  q.seller_name = "Atelier Dupré";
  q.seller_lines = {"12 rue des Lilas, 69003 Lyon", "SIRET 123 456 789 00012", "contact@atelier-dupre.test"};
  q.client_name = "Martine Lefèvre";
  q.client_lines = {"4 place du Marché", "38000 Grenoble"};
  q.site = "Cuisine, 2e étage\nCode porte 1234";
  for (int i = 0; i < line_count; ++i)
    q.lines.push_back({"Pose de carrelage, pièce " + std::to_string(i + 1), "M2", 12'500, 4'590, 1000, 57'375});
  q.lines.push_back({"Déplacement", "FORFAIT", 1000, 3'000, 2000, 3'000});
  q.by_rate = {{2000, 3'000, 600}, {1000, 57'375LL * line_count, 5'738LL * line_count}};
  q.total_ht_cents = 3'000 + 57'375LL * line_count;
  q.total_vat_cents = 600 + 5'738LL * line_count;
  q.total_ttc_cents = q.total_ht_cents + q.total_vat_cents;
  q.deposit_bp = 3000;
  // Deliberately not 30 % of the total: finding 1 234,56 € in the print shows that the given
  // amount is printed and not worked out again.
  q.deposit_cents = 123'456;
  q.payment_terms = "Paiement à 30 jours par virement.";
  q.note = "Merci de libérer l'accès au chantier.";
  q.legal_mentions = {"Assurance décennale : Mutuelle du Bâtiment, contrat 42-1789.",
                      "Pénalités de retard : trois fois le taux d'intérêt légal."};
  q.signature_png = sample_png(300, 120);
  q.stamp_png = sample_png(200, 200);
  return q;
}

TEST(QuotePdf, LongQuoteRunsOverPagesWithEveryPartReadable) {
  const auto q = fixture(70);
  const std::string pdf = render_quote_pdf(q);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. It stops the test before the tools are run on something that is not a PDF.
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  const auto e = read_back(pdf);

  ASSERT_NE(e.info.find("Title:"), std::string::npos) << e.info;
  EXPECT_NE(e.info.find("Devis D-2026-0042"), std::string::npos) << e.info;
  const auto pages_at = e.info.find("Pages:");
  ASSERT_NE(pages_at, std::string::npos);
  // "Pages:" is six characters long; stoi skips the spaces after it and stops at the end of the
  // number.
  const int pages = std::stoi(e.info.substr(pages_at + 6));
  EXPECT_GE(pages, 3);

  const std::string expected[] = {
      "Devis D-2026-0042",
      "Signé le 15/01/2026 · valable jusqu'au 14/02/2026",
      "Atelier Dupré",
      "SIRET 123 456 789 00012",
      "Martine Lefèvre",
      "38000 Grenoble",
      "Lieu : Cuisine, 2e étage",
      "Code porte 1234",
      "Prix unitaire HT",  // the heading on one line, not wrapped under itself
      "Pose de carrelage, pièce 1",
      "Pose de carrelage, pièce 70",
      "12,5 m²",
      "45,90 €",
      "573,75 €",
      "Déplacement",
      "TVA 10 % sur " + format_euros(57'375LL * 70),
      "TVA 20 % sur 30,00 €",
      "Total TTC",
      format_euros(q.total_ttc_cents),
      "Acompte à la commande (30 %)",
      "1 234,56 €",
      "Paiement à 30 jours par virement.",
      "Merci de libérer l'accès au chantier.",
      "Assurance décennale : Mutuelle du Bâtiment, contrat 42-1789.",
      "Signature du dirigeant",
      "Tampon de l'entreprise",
      "Page 1 / " + std::to_string(pages),
      "Page " + std::to_string(pages) + " / " + std::to_string(pages),
  };
  // Each text must be found unbroken in the extraction, so a phrase wrapped over two lines counts
  // as missing. The two lines of the site are listed apart because its line break is kept.
  for (const auto& text : expected) EXPECT_NE(e.text.find(text), std::string::npos) << "missing: " << text;
  // The table heading is repeated on the pages the lines run onto.
  size_t headings = 0;
  for (auto at = e.text.find("Désignation"); at != std::string::npos; at = e.text.find("Désignation", at + 1))
    ++headings;
  EXPECT_GE(headings, 2u);
}

TEST(QuotePdf, SameQuoteGivesTheSameBytes) {
  // The digest of the attached file is approved before sending: it must not move between renderings.
  const auto q = fixture(3);
  // Both calls get the same object, so a difference can only come from something the rendering
  // adds by itself, such as a time or an identifier.
  EXPECT_EQ(render_quote_pdf(q), render_quote_pdf(q));
}

TEST(QuotePdf, KeptPrintGivesBackTheSameDocument) {
  // A signed quote is rendered from the print it kept: nothing may be lost on the way.
  auto q = fixture(3);
  q.free_quote = true;
  // Going through dump and parse makes the print pass through real JSON text, as a stored one
  // does.
  auto back = quote_print_of(nlohmann::json::parse(quote_print_json(q).dump()));
  // The two images are put back by hand, so the comparison covers the other fields and not how
  // images are kept.
  back.signature_png = q.signature_png;
  back.stamp_png = q.stamp_png;
  EXPECT_EQ(render_quote_pdf(back), render_quote_pdf(q));
  auto bare = fixture(1);
  bare.valid_until.reset();
  bare.site.reset();
  bare.deposit_bp.reset();
  bare.deposit_cents.reset();
  bare.payment_terms.reset();
  bare.note.reset();
  // Comparing JSON and not PDFs shows that an absent field comes back absent, even where an empty
  // text or a zero might print the same.
  EXPECT_EQ(quote_print_json(quote_print_of(quote_print_json(bare))), quote_print_json(bare));
}

TEST(QuotePdf, WithoutVatNoRateColumnAndBadImagesAreLeftOut) {
  auto q = fixture(2);
  q.charges_vat = false;
  q.by_rate.clear();
  q.total_vat_cents = 0;
  q.total_ttc_cents = q.total_ht_cents;
  q.legal_mentions = {"TVA non applicable, art. 293 B du CGI"};
  // Two ways to have no usable image: bytes that are not a PNG, and no bytes at all. Rendering
  // must get through both.
  q.signature_png = "not a png";
  q.stamp_png.clear();
  const auto e = read_back(render_quote_pdf(q));
  EXPECT_EQ(e.text.find("Total TVA"), std::string::npos);
  EXPECT_EQ(e.text.find("Tampon de l'entreprise"), std::string::npos);
  // These two texts must be present, so an empty extraction can't pass on the strength of the
  // absences checked above.
  EXPECT_NE(e.text.find("TVA non applicable, art. 293 B du CGI"), std::string::npos);
  EXPECT_NE(e.text.find("Page 1 / 1"), std::string::npos);
}

TEST(QuotePdf, FileNamesLoseWhatFileSystemsRefuse) {
  // Each refused character becomes one hyphen, even at the end: "D/2026:00*1?" gives
  // "D-2026-00-1-". A missing number and an empty one both give the plain name.
  struct Case {
    std::optional<std::string> number;
    std::string expected;
  } cases[] = {
      {"D-2026-0001", "Devis-D-2026-0001.pdf"},
      {std::nullopt, "devis.pdf"},
      {"", "devis.pdf"},
      {"D/2026:00*1?", "Devis-D-2026-00-1-.pdf"},
      {"a\"b<c>d|e\\f\x01", "Devis-a-b-c-d-e-f-.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(quote_attachment_name(c.number), c.expected) << c.expected;
  // Spaces and dots are stripped from both ends; when nothing is left, the second argument is
  // used.
  EXPECT_EQ(clean_file_name(" ..", "devis"), "devis");
  EXPECT_EQ(clean_file_name(". Devis .", "devis"), "Devis");
}

TEST(FrenchFormat, ValuesReadAsOnScreen) {
  EXPECT_EQ(format_euros(123456), "1 234,56 €");
  // Minus five cents is zero whole euros, so the sign has to be kept apart from the integer
  // division. The next amount, ten billion cents, does not fit in 32 bits.
  EXPECT_EQ(format_euros(-5), "-0,05 €");
  EXPECT_EQ(format_euros(100'000'000'00), "100 000 000,00 €");
  EXPECT_EQ(format_rate(2000), "20 %");
  // A whole rate drops its decimals, while any other shows two. Quantities, held in thousandths,
  // drop their trailing zeros instead: 1500 reads 1,5.
  EXPECT_EQ(format_rate(550), "5,50 %");
  EXPECT_EQ(format_quantity(1500), "1,5");
  EXPECT_EQ(format_quantity(1234000), "1 234");
  EXPECT_EQ(format_quantity_unit(1000, "PIECE"), "1 pièce");
  EXPECT_EQ(format_quantity_unit(2000, "PIECE"), "2 pièces");
  EXPECT_EQ(format_date("2026-01-31"), "31/01/2026");
}

}  // namespace
}  // namespace pelmar
