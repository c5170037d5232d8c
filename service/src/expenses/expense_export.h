#pragma once
// The month's expenses as a spreadsheet for the accountant.
#include <nlohmann/json.hpp>
#include <string>

namespace pelmar {

// One row per expense of the page (an ExpensesPage). The CSV is written by a small writer of
// this file until the books' shared writer takes its place.
std::string expenses_csv(const nlohmann::json& page);

}  // namespace pelmar
