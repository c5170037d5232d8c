// The reading of uploaded PDFs: the text their pages show, from files shaped the ways
// invoicing software writes them, into the prefill's extraction, within the reader's bounds.
#include "pdf/pdf_text.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "common/utf.h"
#include "company/invoice_reader.h"
#include "pdf/pdf_document.h"
#include "pdf_fixtures.h"

using nlohmann::json;
using namespace pelmar;
using namespace pelmar::testing;

namespace {

// The old invoice of every case: lines of pieces, a wide kerning gap between the pieces of a line.
const std::vector<std::vector<std::string>> kInvoice = {
    {"FACTURE N° 2024-12"},          {"Merci de votre confiance."},
    {"Pose de carrelage : 45,00 €"}, {"Rénovation", "salle de bain - 1 200,50 € HT"},
    {"Déplacement 30 EUR"},          {"Total HT : 1 275,50 €"},
    {"TVA 20 % : 255,10 €"},
};

// Prices are in cents: "1 200,50 €" gives 120050 and "30 EUR" gives 3000. The total and tax lines
// also carry amounts but must not become offers.
const json kExtraction = json::parse(R"({"ok": true, "extraction": {"kind": "FACTURE", "clientAddress": "VOUS",
  "offers": [{"label": "Pose de carrelage", "priceCents": 4500},
             {"label": "Rénovation salle de bain", "priceCents": 120050},
             {"label": "Déplacement", "priceCents": 3000}]}})");

json extraction_of_pdf(const std::string& pdf) {
  // The second argument of `extraction_of` says whether the PDF gave any line at all, which the
  // lines read from it no longer tell.
  const auto lines = pdf_text_lines(pdf);
  return extraction_of(read_invoice_lines(lines), !lines.empty());
}

// The content stream of the invoice, each character written as `encode` gives its byte.
template <typename Encode>
std::string invoice_content(Encode encode) {
  std::string content = "BT /F1 12 Tf 50 800 Td";
  for (size_t i = 0; i < kInvoice.size(); ++i) {
    // Td moves relative to the start of the previous line, so the baselines are at 800, 780, 760
    // and so on.
    content += i ? " 0 -20 Td [" : " [";
    for (size_t p = 0; p < kInvoice[i].size(); ++p) {
      // TJ numbers are thousandths of the font size and are subtracted, so -300 at 12 points moves
      // 3.6 points to the right. No space character is written there: the reader has to turn the
      // gap into one for "Rénovation" and "salle" to stay separate words.
      content += p ? " -300 (" : "(";
      // Dereferenced unchecked below, so the pieces of the invoice must be valid UTF-8.
      const auto text = decode_utf8(kInvoice[i][p]);
      for (char32_t c : *text) content += encode(c);
      content += ")";
    }
    content += "] TJ";
  }
  return content + " ET";
}

// Windows code page bytes, as the standard fonts' WinAnsiEncoding reads them.
std::string win_ansi(char32_t c) { return std::string(1, c == U'€' ? '\x80' : char(c)); }

// A font encoding of its own: the codes 1, 2, 3… in order of first use, named glyph by glyph.
struct OwnEncoding {
  // Filled while the content is encoded and read by `dictionary()`, which therefore has to be
  // called afterwards on the same object.
  std::map<char32_t, int> codes;
  std::string operator()(char32_t c) {
    // The size is read before the insertion, so the first character gets 1; a character seen
    // before keeps its code. "FACTURE N" gives F 1, A 2, C 3, T 4, U 5, R 6, E 7, the space 8 and
    // N 9.
    const auto [it, _] = codes.try_emplace(c, int(codes.size()) + 1);
    char octal[8];
    // A PDF string escape in octal: code 8 is written \010.
    std::snprintf(octal, sizeof octal, "\\%03o", it->second);
    return octal;
  }
  std::string dictionary() const {
    static const std::map<char32_t, std::string> names = {
        {U' ', "space"},   {U',', "comma"},  {U'.', "period"}, {U':', "colon"}, {U'-', "hyphen"},
        {U'%', "percent"}, {U'°', "degree"}, {U'é', "eacute"}, {U'€', "Euro"},  {U'0', "zero"},
        {U'1', "one"},     {U'2', "two"},    {U'3', "three"},  {U'4', "four"},  {U'5', "five"},
        {U'6', "six"},     {U'7', "seven"},  {U'8', "eight"},  {U'9', "nine"}};
    std::string differences;
    for (const auto& [c, code] : codes) {
      const auto named = names.find(c);
      // The map runs in character order, not code order, so each name is preceded by its own code:
      // " 8 /space", " 1 /F". A character missing from the table is named by itself, which holds
      // for ASCII letters only; another accented letter or sign in the invoice needs an entry
      // above.
      differences +=
          " " + std::to_string(code) + " /" + (named != names.end() ? named->second : std::string(1, char(c)));
    }
    return "<< /Type /Encoding /Differences [" + differences + " ] >>";
  }
};

// The invoice as a program prints it through cairo: subset fonts with their ToUnicode maps,
// compressed streams, the price in a column of its own.
std::string printed_invoice() {
  pdf::Document doc;
  doc.title = "Facture";
  doc.blocks.push_back(pdf::Paragraph{.text = "FACTURE N° 2024-12", .size_pt = 14, .bold = true});
  doc.blocks.push_back(pdf::Paragraph{.text = "Merci de votre confiance."});
  // The same offers as in `kInvoice`, but label and price are separate cells, and the header row
  // must not come out as an offer.
  doc.blocks.push_back(pdf::Table{.columns = {{"Désignation", 3}, {"Prix unitaire", 1, pdf::Align::Right}},
                                  .rows = {{"Pose de carrelage", "45,00 €"},
                                           {"Rénovation salle de bain", "1 200,50 € HT"},
                                           {"Déplacement", "30 EUR"}}});
  doc.blocks.push_back(pdf::Summary{.rows = {{"Total HT", "1 275,50 €"}, {"TVA 20 %", "255,10 €"}}});
  doc.footer = "Atelier Exemple";
  return pdf::render(doc);
}

}  // namespace

TEST(PdfText, ReadsInvoicesAsInvoicingSoftwareWritesThem) {
  OwnEncoding own;
  // `invoice_content` takes its encoder by value; without `std::ref` the codes would be collected
  // in a copy and `own.dictionary()` below would be empty.
  const auto own_content = invoice_content(std::ref(own));
  struct {
    const char* what;
    std::string pdf;
  } cases[] = {
      {"plain stream, standard font", WrittenPdf({invoice_content(win_ansi)}).plain().bytes()},
      {"compressed stream", WrittenPdf({invoice_content(win_ansi)}).bytes()},
      {"font with an encoding of its own", WrittenPdf({own_content}).font_encoding(own.dictionary()).bytes()},
      {"printed through cairo, embedded fonts", printed_invoice()},
  };
  for (const auto& c : cases) EXPECT_EQ(extraction_of_pdf(c.pdf), kExtraction) << c.what;
}

TEST(PdfText, ReadsWithinItsBounds) {
  std::vector<std::string> streams;
  for (int i = 1; i <= 12; ++i)
    streams.push_back("BT /F1 12 Tf 50 800 Td (Page " + std::string(i < 10 ? "0" : "") + std::to_string(i) + ") Tj ET");
  WrittenPdf twelve_pages(streams);
  // Without these calls all twelve streams would be drawn on a single page and the page bound
  // would have nothing to cut.
  for (int i = 0; i < 12; ++i) twelve_pages.page({i});
  const auto pdf = twelve_pages.bytes();
  struct {
    const char* what;
    PdfTextBounds bounds;
    std::vector<std::string> lines;
  } cases[] = {
      {"the first ten pages",
       {},
       {"Page 01", "Page 02", "Page 03", "Page 04", "Page 05", "Page 06", "Page 07", "Page 08", "Page 09", "Page 10"}},
      {"lines", {.lines = 3}, {"Page 01", "Page 02", "Page 03"}},
      {"bytes", {.bytes = 20}, {"Page 01", "Page 02"}},
  };
  // The default bounds stop after ten of the twelve pages. Each line has 7 characters, so two make
  // 14 and a third would make 21, over the bound of 20 bytes.
  for (const auto& c : cases) EXPECT_EQ(pdf_text_lines(pdf, c.bounds), c.lines) << c.what;
}

TEST(PdfText, FilesThatShowNoTextGiveNoLines) {
  const auto good = pdf_of_lines({"FACTURE 2024-12"});
  // The third file has /F1 in its page resources, but its stream shows text without selecting it
  // through Tf.
  struct {
    const char* what;
    std::string pdf;
  } cases[] = {
      {"not a PDF", "%PDF-1.7 and nothing else"},
      {"no page",
       "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
       "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n"},
      {"text without a font", WrittenPdf({"BT 50 800 Td (FACTURE) Tj ET"}).bytes()},
      {"damaged compressed stream",
       [] {
         auto pdf = WrittenPdf({"BT /F1 12 Tf 50 800 Td (FACTURE) Tj ET"}).bytes();
         // The first "stream\n" opens the only content stream. Its 7 characters plus the 2 bytes
         // of the zlib header are skipped, so the damage falls in the compressed data itself.
         const auto at = pdf.find("stream\n") + 9;
         // Six bytes for six: /Length and the offsets of the cross-reference table stay right, and
         // only the decompression can fail.
         pdf.replace(at, 6, "xxxxxx");
         return pdf;
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(pdf_text_lines(c.pdf), std::vector<std::string>()) << c.what;
  // The counterpart: a sound file does give its line through the same call, so the empty results
  // above come from the files.
  EXPECT_EQ(pdf_text_lines(good), std::vector<std::string>({"FACTURE 2024-12"}));
}
