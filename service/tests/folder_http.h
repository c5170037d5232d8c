#pragma once
// What the tests of folders and documents share: bodies as the program sends them, a PDF of
// one page, and a deposit made through a link's page as the client's browser makes it.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace pelmar::testing {

nlohmann::json piece_template_body(const std::string& label, const std::string& accept = "LES_DEUX");
std::string one_page_pdf();

struct Deposit {
  int status = 0;
  std::string location;
  std::string body;
};
// Posts `bytes` as the form's `file` field to a piece of the deposit page at `url` (the link's address).
Deposit deposit_file(const std::string& url, const std::string& piece_id, const std::string& bytes,
                     const std::string& filename, const std::string& content_type,
                     const std::string& from_address = "");

}  // namespace pelmar::testing
