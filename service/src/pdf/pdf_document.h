#pragma once
// A small printed-document model and its renderer: blocks flow down A4 pages,
// tables break between rows (repeating their heading), paragraphs break
// between lines, and every page gets the footer with "Page n / N". Text is
// laid out by pango and written by cairo with embedded fonts, so it stays
// selectable and searchable in any reader.
#include <string>
#include <variant>
#include <vector>

namespace pelmar::pdf {

enum class Align { Left, Center, Right };

struct Paragraph {
  std::string text;  // line breaks kept
  double size_pt = 9.5;
  bool bold = false;
  bool muted = false;  // grey, for secondary mentions
  Align align = Align::Left;
  double space_after_pt = 3;
};

// Side-by-side stacks of paragraphs, such as the seller's and the client's blocks.
struct Columns {
  std::vector<std::vector<Paragraph>> stacks;
  double space_after_pt = 14;
};

struct TableColumn {
  std::string heading;
  double weight = 1;  // share of the width left once every heading fits on one line
  Align align = Align::Left;
};

struct Table {
  std::vector<TableColumn> columns;
  std::vector<std::vector<std::string>> rows;  // one text per column
  double size_pt = 9;
  double space_after_pt = 8;
};

// Label and value pairs set against the right margin (totals).
struct SummaryRow {
  std::string label;
  std::string value;
  bool strong = false;
};
struct Summary {
  std::vector<SummaryRow> rows;
  double space_after_pt = 10;
};

// PNG images side by side, each with its caption above, scaled down to fit their box.
struct Picture {
  std::string caption;
  std::string png;  // bytes; an unreadable image leaves its box empty
  double max_width_pt = 160;
  double max_height_pt = 80;
};
struct Pictures {
  std::vector<Picture> pictures;
  double space_after_pt = 8;
};

using Block = std::variant<Paragraph, Columns, Table, Summary, Pictures>;

struct Document {
  std::string title;  // the file's metadata
  std::string author;
  std::vector<Block> blocks;
  std::string footer;  // left of the page number on every page
};

// The PDF bytes. Throws std::runtime_error when cairo cannot produce them.
std::string render(const Document& document);

}  // namespace pelmar::pdf
