// The statement readers against the shared sample statements and a table of small cases.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bank/csv_statement.h"
#include "bank/ofx_statement.h"
#include "bank/statement_reader.h"
#include "bank/statement_values.h"
#include "bank/text_encoding.h"

namespace pelmar {
namespace {
using nlohmann::json;

// Binary mode keeps carriage returns and bytes that are not UTF-8 just as they lie on disk, which
// the encoding and line handling of the readers depend on. A path that cannot be opened gives an
// empty string, not an error.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The macro comes from the build and names a directory; callers add the slash themselves.
const std::string kSamples = PELMAR_BANK_SAMPLES_DIR;

// Turns the expected JSON form of a column mapping into the struct the reader proposes, so the two
// can be compared. A kind of SPLIT fills debit and credit, any other kind fills col, and fields
// left out keep the defaults of CsvMapping.
CsvMapping mapping_of(const json& j) {
  CsvMapping m;
  m.header_row = j["headerRow"];
  m.date = j["date"];
  m.label = j["label"];
  m.split = j["amount"]["kind"] == "SPLIT";
  if (m.split) {
    m.debit = j["amount"]["debit"];
    m.credit = j["amount"]["credit"];
  } else {
    m.col = j["amount"]["col"];
  }
  // The key must be there even without a balance column, as null: operator[] on a const json may
  // not be asked for a missing key.
  if (!j["balance"].is_null()) m.balance = j["balance"].get<int>();
  return m;
}

TEST(BankReaders, SampleStatementsReadAsExpected) {
  const auto expected = json::parse(file_bytes(kSamples + "/expected.json"));
  // Without this floor an emptied list would let the loop pass having checked nothing.
  ASSERT_GE(expected["files"].size(), 4u);
  for (const auto& f : expected["files"]) {
    SCOPED_TRACE(f["file"].get<std::string>());
    // No mapping is given, so the columns of a CSV sample have to be worked out by the reader;
    // they are compared as csv->proposed below.
    const auto read = read_statement(file_bytes(kSamples + "/" + f["file"].get<std::string>()), std::nullopt);
    ASSERT_TRUE(read.ok()) << read.error;
    const auto& r = read.reading;
    EXPECT_EQ(r.format, f["format"]);
    // The loop indexes both lists with the same i, so unequal sizes must stop the test first.
    ASSERT_EQ(r.lines.size(), f["lines"].size());
    for (size_t i = 0; i < r.lines.size(); ++i) {
      const auto& e = f["lines"][i];
      EXPECT_EQ(r.lines[i].operation_on, e["operationOn"]) << i;
      EXPECT_EQ(r.lines[i].label, e["label"]) << i;
      EXPECT_EQ(r.lines[i].amount_cents, e["amountCents"].get<std::int64_t>()) << i;
      // Comparing optionals keeps a missing reference distinct from an empty one.
      EXPECT_EQ(r.lines[i].bank_ref,
                e["bankRef"].is_null() ? std::nullopt : std::optional(e["bankRef"].get<std::string>()))
          << i;
    }
    // Only the number of row errors is compared here; CsvCases checks rows and codes.
    EXPECT_EQ(r.errors.size(), f["errors"].size());
    ASSERT_TRUE(r.period);
    EXPECT_EQ(r.period->start, f["period"]["start"]);
    EXPECT_EQ(r.period->end, f["period"]["end"]);
    ASSERT_TRUE(r.balance);
    EXPECT_EQ(r.balance->cents, f["balance"]["cents"].get<std::int64_t>());
    EXPECT_EQ(r.balance->on, f["balance"]["on"]);
    // A null mapping stands for a sample without columns to choose, where the reading must carry
    // no CSV part.
    if (f["mapping"].is_null()) {
      EXPECT_FALSE(r.csv);
    } else {
      ASSERT_TRUE(r.csv && r.csv->proposed);
      EXPECT_EQ(*r.csv->proposed, mapping_of(f["mapping"]));
      EXPECT_FALSE(r.csv->preview.empty());
    }
  }
}

// The day comes first unless a four-digit year leads, and both separators must match. A two-digit
// year passes with slashes but not with dashes: 03/11/26 is read, 03-11-26 is not. The calendar is
// checked too, so 29 February exists in 2028 and not in 2027.
TEST(BankReaders, DateForms) {
  const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
      {"03/11/2026", "2026-11-03"}, {"03/11/26", "2026-11-03"},   {"03-11-2026", "2026-11-03"},
      {"03.11.2026", "2026-11-03"}, {"2026-11-03", "2026-11-03"}, {"29/02/2028", "2028-02-29"},
      {"29/02/2027", std::nullopt}, {"31/04/2026", std::nullopt}, {"03/11", std::nullopt},
      {"3/11/2026", std::nullopt},  {"03-11-26", std::nullopt},   {"01/01/1999", std::nullopt},
      {"2026/11/03", std::nullopt}, {"", std::nullopt},           {"03/11-2026", std::nullopt},
  };
  for (const auto& [text, day] : cases) EXPECT_EQ(read_statement_date(text), day) << text;
}

// Amounts become whole cents. A dot before three final digits groups thousands, so 1.234 gives
// 123400, while in 1234.56 it marks decimals. A comma only marks decimals, hence 12,345 is
// refused. Groups hold three digits and do not mix separators. The bound is inclusive:
// 100000000,00 passes and one cent more does not.
TEST(BankReaders, AmountForms) {
  // Some literals are cut in two because a hex escape takes every hex digit that follows: \xA0 and
  // 234 in one literal would be read as a single escape.
  const std::vector<std::pair<const char*, std::optional<std::int64_t>>> cases = {
      {"1234,56", 123456},
      {"1 234,56", 123456},
      {"1\xC2\xA0"
       "234,56",
       123456},
      {"1\xE2\x80\xAF"
       "234,56",
       123456},
      {"1.234,56", 123456},
      {"1,234.56", std::nullopt},
      {"1234.56", 123456},
      {"1 234.5", 123450},
      {"-86,40", -8640},
      {"+86,40", 8640},
      {"\xE2\x88\x92"
       "86,40",
       -8640},
      {"- 86,40", -8640},
      {"4 231,18 \xE2\x82\xAC", 423118},
      {"4 231,18\xE2\x82\xAC", 423118},
      {"12", 1200},
      {"1.234", 123400},
      {"12,5x", std::nullopt},
      {"12,345", std::nullopt},
      {"1 23,00", std::nullopt},
      {"12 3456,00", std::nullopt},
      {"1 234.567,00", std::nullopt},
      {"", std::nullopt},
      {"\xE2\x82\xAC", std::nullopt},
      {"abc", std::nullopt},
      {"100000000,00", 10'000'000'000},
      {"100000000,01", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& [text, cents] : cases) EXPECT_EQ(read_statement_amount(text), cents) << text;
}

TEST(BankReaders, LabelsAreOneLineAndCut) {
  // Runs of blanks, line breaks and control characters shrink to one space, and none stays at
  // either end, even where \x01 stood.
  EXPECT_EQ(fold_statement_label("  VIR\r\nDE:\tMME   DURAND \x01 ", 300), "VIR DE: MME DURAND");
  EXPECT_EQ(fold_statement_label(std::string(400, 'a'), 300), std::string(300, 'a'));
  // A character beyond the basic plane counts two, as the program counts it.
  EXPECT_EQ(fold_statement_label("ab\xF0\x9F\x98\x80", 3), "ab");
}

TEST(BankReaders, EncodingsAndMark) {
  EXPECT_EQ(statement_text_utf8("\xEF\xBB\xBF"
                                "Libell\xC3\xA9"),
            "Libell\xC3\xA9");
  // E9 followed by a space is not valid UTF-8, so the whole text is taken as Windows-1252, where
  // 80 is the euro sign.
  EXPECT_EQ(statement_text_utf8("Libell\xE9 \x80"), "Libell\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(statement_text_utf8("caf\xC3\xA9"), "caf\xC3\xA9");
  // A byte Windows-1252 leaves undefined does not stop the reading.
  EXPECT_EQ(statement_text_utf8("a\x81"
                                "b\xE9"),
            "a\xEF\xBF\xBD"
            "b\xC3\xA9");
}

// The field lines counts the rows read and errors those refused. The amounts follow the order of
// the rows and may not outnumber them, since the test uses their index on the lines read.
struct CsvCase {
  const char* name;
  std::string text;
  std::size_t lines;
  std::vector<std::int64_t> amounts;
  std::size_t errors;
};

TEST(BankReaders, CsvCases) {
  const std::vector<CsvCase> cases = {
      {"tab separated, signed",
       "Date\tLibell\xC3\xA9\tMontant\n01/11/2026\tA\t-1,00\n02/11/2026\tB\t2,00\n",
       2,
       {-100, 200},
       0},
      {"money out with its sign stays out",
       "Date;Libell\xC3\xA9;D\xC3\xA9"
       "bit;Cr\xC3\xA9"
       "dit\n01/11/2026;A;-5,00;\n",
       1,
       {-500},
       0},
      {"quoted break and doubled quotes",
       "Date,Libell\xC3\xA9,Montant\n01/11/2026,\"A\nB \"\"C\"\"\",1.00\n",
       1,
       {100},
       0},
      {"row errors", "Date;Libell\xC3\xA9;Montant\nhier;A;1,00\n01/11/2026;B;x\n01/11/2026;C;0,00\n", 0, {}, 3},
      // The default columns take the first row for the titles.
      {"no header: default columns", "01/11/2026;A;3,00\n02/11/2026;B;-4,00\n", 1, {-400}, 0},
      {"short row", "Date;Libell\xC3\xA9;Montant\n01/11/2026\n", 0, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = read_statement(c.text, std::nullopt);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.reading.lines.size(), c.lines);
    for (size_t i = 0; i < c.amounts.size(); ++i) EXPECT_EQ(read.reading.lines[i].amount_cents, c.amounts[i]);
    EXPECT_EQ(read.reading.errors.size(), c.errors);
  }
  // The table above only counts errors; this checks their codes and rows. Rows are numbered from
  // zero with the titles as row 0, so the first data row is 1.
  const auto errors =
      read_statement("Date;Libell\xC3\xA9;Montant\nhier;A;1,00\n01/11/2026;B;x\n01/11/2026;C;0,00\n", std::nullopt)
          .reading.errors;
  EXPECT_EQ(errors, (std::vector<RowError>{{1, "DATE_ILLISIBLE"}, {2, "MONTANT_ILLISIBLE"}, {3, "MONTANT_NUL"}}));
}

// The mapping swaps the first two columns against their titles: A stands under Date yet must come
// out as the label.
TEST(BankReaders, GivenColumnsWinOverTheHeader) {
  CsvMapping m;
  m.header_row = 0;
  m.date = 1;
  m.label = 0;
  m.col = 2;
  const auto read = read_statement("Date;Libell\xC3\xA9;Montant\nA;01/11/2026;7,00\n", m);
  ASSERT_EQ(read.reading.lines.size(), 1u);
  EXPECT_EQ(read.reading.lines[0].label, "A");
  // Columns past every cell leave the rows unread, never out of bounds.
  m.date = 100;
  // Row 0 is skipped as the header, leaving one data row whose date column 100 does not exist,
  // hence one error.
  EXPECT_EQ(read_statement("x\n01/11/2026;A;7,00\n", m).reading.errors.size(), 1u);
}

// Builds an SGML statement file whose value tags are left unclosed, as OFX 1 allows. Each
// statement gets the same number of operations, with references numbered from 0 again.
std::string ofx_with(size_t operations, size_t statements) {
  std::string s = "OFXHEADER:100\r\nDATA:OFXSGML\r\nCHARSET:1252\r\n\r\n<OFX><BANKMSGSRSV1>";
  for (size_t k = 0; k < statements; ++k) {
    s += "<STMTTRNRS><STMTRS><BANKTRANLIST><DTSTART>20261101<DTEND>20261130";
    for (size_t i = 0; i < operations; ++i)
      s += "<STMTTRN><DTPOSTED>20261105<TRNAMT>-1,00<FITID>" + std::to_string(i) + "<NAME>A</STMTTRN>\r\n";
    s += "</BANKTRANLIST><LEDGERBAL><BALAMT>10,00<DTASOF>20261130</LEDGERBAL></STMTRS></STMTTRNRS>";
  }
  return s + "</BANKMSGSRSV1></OFX>";
}

// An empty code means the file is accepted. Both formats are tried on each side of the limit: 5000
// operations pass, 5001 do not.
TEST(BankReaders, Refusals) {
  std::string csv5001 = "Date;Libell\xC3\xA9;Montant\n";
  for (int i = 0; i < 5001; ++i) csv5001 += "01/11/2026;A;1,00\n";
  std::string csv5000 = "Date;Libell\xC3\xA9;Montant\n";
  for (int i = 0; i < 5000; ++i) csv5000 += "01/11/2026;A;1,00\n";
  // The text holding a zero byte is given its length of 3, because a string built from the bare
  // literal would stop at that byte.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string(kStatementMaxBytes + 1, ' '), "TROP_LONG"},
      {csv5001, "TROP_DE_LIGNES"},
      {csv5000, ""},
      {ofx_with(5001, 1), "TROP_DE_LIGNES"},
      {ofx_with(5000, 1), ""},
      {ofx_with(1, 2), "PLUSIEURS_COMPTES"},
      {"%PDF-1.7\n...", "INDISPONIBLE"},
      {"", "PAS_UN_RELEVE"},
      {std::string("a\0b", 3), "PAS_UN_RELEVE"},
      {"<?xml version=\"1.0\"?><html></html>", "PAS_UN_RELEVE"},
      {"OFXHEADER:100\r\n\r\n<OFX><STMTRS><NAME x=1></OFX>", "ILLISIBLE"},
      {"<OFX><STMTRS></OFX>", "ILLISIBLE"},
  };
  for (const auto& [bytes, error] : cases)
    EXPECT_EQ(read_statement(bytes, std::nullopt).error, error) << bytes.substr(0, 60);
  // The title row does not count towards the limit, and no row is dropped on reaching it.
  EXPECT_EQ(read_statement(csv5000, std::nullopt).reading.lines.size(), 5000u);
}

TEST(BankReaders, OfxSgmlIsMadeWellFormed) {
  // Each unclosed value is closed where its text ends and loses its line break. A bare ampersand
  // is escaped, while an existing entity is left alone and not escaped twice.
  EXPECT_EQ(ofx_sgml_to_xml("<A><B>x & y\r\n<C>1</C>\r\n<D>&amp;\r\n</A>"),
            "<A><B>x &amp; y</B><C>1</C><D>&amp;</D></A>");
  const auto read = read_statement(
      "\xEF\xBB\xBFOFXHEADER:100\r\nENCODING:UTF-8\r\nCHARSET:NONE\r\n\r\n<OFX><STMTRS><BANKTRANLIST>"
      "<STMTTRN><DTPOSTED>20261105235959[+1:CET]<TRNAMT>12.5<FITID> R1 <NAME>CAF\xC3\x89<MEMO>LYON</STMTTRN>"
      "</BANKTRANLIST></STMTRS></OFX>",
      std::nullopt);
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.reading.lines.size(), 1u);
  // The day is taken as written, without its time and zone; 12.5 means 1250 cents, the reference
  // is trimmed, and NAME and MEMO join with a space.
  EXPECT_EQ(read.reading.lines[0], (StatementLine{"2026-11-05", "CAF\xC3\x89 LYON", 1250, "R1"}));
  // With no DTSTART or DTEND, the period runs from the first to the last operation, here the same
  // day.
  EXPECT_EQ(read.reading.period, (StatementPeriod{"2026-11-05", "2026-11-05"}));
  EXPECT_FALSE(read.reading.balance);
}

}  // namespace
}  // namespace pelmar
