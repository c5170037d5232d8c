/*
 * Looks in the received bytes for the blank line that ends a request head, then walks the lines
 * before it once. The first line gives the method and path; the others matter only when they bear
 * on where the body ends or on the 100-continue expectation. Offsets count from the start of the
 * buffer, so drop_expect_line needs the same bytes the head was found in, still unshifted.
 */
#include "http/request_head.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace pelmar {

namespace {
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<uint64_t> plain_number(std::string_view s) {
  // Eighteen digits always fit in a uint64_t, so the sum below cannot overflow. A sign, an inner
  // space or a list such as "5, 5" gives nullopt.
  if (s.empty() || s.size() > 18 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  uint64_t n = 0;
  for (char c : s) n = n * 10 + uint64_t(c - '0');
  return n;
}

void read_request_line(std::string_view line, RequestHead& head) {
  const auto first = line.find(' ');
  if (first == std::string_view::npos) return;
  head.method = std::string(line.substr(0, first));
  auto target = line.substr(first + 1);
  target = target.substr(0, target.find(' '));
  target = target.substr(0, target.find_first_of("?#"));
  head.path = httplib::detail::decode_url(std::string(target), false);
}

void read_header_line(std::string_view line, size_t at, RequestHead& head) {
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const auto name = line.substr(0, colon);
  const auto value = trimmed(line.substr(colon + 1));
  if (same_name(name, "Content-Length")) {
    const auto n = plain_number(value);
    // A repeated equal length is accepted: 12 then 12 stays 12, while 12 then 13 sets the flag.
    if (!n || (head.content_length && *head.content_length != *n)) head.unreadable_length = true;
    else head.content_length = n;
  } else if (same_name(name, "Transfer-Encoding")) {
    head.chunked = true;
  } else if (same_name(name, "Expect") && same_name(value, "100-continue")) {
    head.expect_at = at;
    // Counts the line's own CRLF: left behind, it would form an early blank line and cut the head
    // short.
    head.expect_bytes = line.size() + 2;
  }
}
}  // namespace

std::optional<RequestHead> find_request_head(std::string_view bytes) {
  const auto end = bytes.find("\r\n\r\n");
  if (end == std::string_view::npos) return std::nullopt;
  RequestHead head;
  head.length = end + 4;
  size_t at = 0;
  // `end + 2` is just past the CRLF of the last line, so the search below always finds one and the
  // blank line is not visited.
  for (bool first = true; at < end + 2; first = false) {
    const auto eol = bytes.find("\r\n", at);
    const auto line = bytes.substr(at, eol - at);
    if (first) read_request_line(line, head);
    else read_header_line(line, at, head);
    at = eol + 2;
  }
  return head;
}

void drop_expect_line(std::string& bytes, RequestHead& head) {
  if (head.expect_bytes == 0) return;
  bytes.erase(head.expect_at, head.expect_bytes);
  head.length -= head.expect_bytes;
  head.expect_at = head.expect_bytes = 0;
}

}  // namespace pelmar
