#pragma once
// Framing of one HTTP/1.1 request in received bytes: where its head ends and how
// long a body it announces, so a connection can be read to the end of its request
// before any worker is given to it. The full parsing stays the HTTP library's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

struct RequestHead {
  size_t length = 0;  // bytes of the head, its blank line included
  std::string method;
  std::string path;  // percent-decoded, without the query, as routes are matched
  std::optional<uint64_t> content_length;
  bool unreadable_length = false;  // a length that is not one plain number, or two that differ
  bool chunked = false;            // any Transfer-Encoding: the length is not known in advance
  // Where an `Expect: 100-continue` line sits in the head (0 bytes when there is none).
  size_t expect_at = 0;
  size_t expect_bytes = 0;
};

// The head at the start of `bytes`; nullopt while its blank line has not arrived.
std::optional<RequestHead> find_request_head(std::string_view bytes);

// Removes the `Expect` line from a buffered head: the front answers the expectation itself.
void drop_expect_line(std::string& bytes, RequestHead& head);

}  // namespace pelmar
