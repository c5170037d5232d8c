/*
 * Builds the bodies and the small PDF that the folder tests send, and plays the client's browser
 * by splitting a deposit link into host, port and path and posting one file to a piece.
 */
#include "folder_http.h"

#include <regex>
#include <stdexcept>

#include "pdf_fixtures.h"

namespace pelmar::testing {

nlohmann::json piece_template_body(const std::string& label, const std::string& accept) {
  return {{"label", label}, {"instructions", ""}, {"accept", accept}, {"checks", {"LISIBLE"}}};
}

std::string one_page_pdf() { return pdf_of_lines({"Contrat de prestation", "Fait pour servir et valoir."}); }

Deposit deposit_file(const std::string& url, const std::string& piece_id, const std::string& bytes,
                     const std::string& filename, const std::string& content_type, const std::string& from_address) {
  std::smatch parts;
  if (!std::regex_match(url, parts, std::regex(R"(http://([^:/]+):(\d+)(/.*))")))
    throw std::runtime_error("not a deposit address: " + url);
  httplib::Client c(parts[1].str(), std::stoi(parts[2].str()));
  // Binds the connection to another local address, so the service sees a different caller.
  if (!from_address.empty()) c.set_interface(from_address);
  c.set_read_timeout(30);
  httplib::MultipartFormDataItems items = {{"file", bytes, filename, content_type}};
  // The client doesn't follow redirects by default, so tests see the 303 itself and its Location.
  auto res = c.Post(parts[3].str() + "/pieces/" + piece_id, items);
  // No answer leaves status 0, which can't be taken for an HTTP status.
  if (!res) return {};
  return {res->status, res->get_header_value("Location"), res->body};
}

}  // namespace pelmar::testing
