#pragma once
// Spreadsheet files the owner downloads: UTF-8 with a byte-order mark (so that spreadsheet programs
// read the accents), fields separated by ";", every field quoted. A field that a spreadsheet would
// read as a formula (a leading "=", "+", "-", "@", tab or carriage return) is neutralised with a
// leading apostrophe, except a plain amount such as "-12,50", which stays a number.
#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

class CsvWriter {
 public:
  CsvWriter();
  void row(const std::vector<std::string>& fields);
  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

// One field as written, quotes included.
std::string csv_field(std::string_view value);
// Cents as a spreadsheet reads an amount: "-1234,50".
std::string csv_amount(long long cents);

}  // namespace pelmar
