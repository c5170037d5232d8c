// Framing of a request head: where it ends and what body it announces, which decides
// how much the front reads before a worker sees the request.
#include "http/request_head.h"

#include <gtest/gtest.h>

namespace {

using pelmar::find_request_head;

// The word "body" is added behind each head, so a finder that ran past the blank line would give a
// length four bytes too long. In the first case those letters follow a lone line end, and the head
// stays incomplete.
TEST(RequestHead, EndsAtTheBlankLineAndAnnouncesItsBody) {
  struct Case {
    const char* what;
    std::string bytes;
    bool complete;
    // Empty both when no length was announced and when it could not be read; the flag below tells
    // the two apart. Two lengths that differ keep the first, 5, and raise the flag as well.
    std::optional<uint64_t> length;
    bool unreadable, chunked;
  } cases[] = {
      {"no blank line yet", "GET /me HTTP/1.1\r\nHost: x\r\n", false, {}, false, false},
      {"no body", "GET /me HTTP/1.1\r\nHost: x\r\n\r\n", true, {}, false, false},
      {"a length, any case and spacing", "POST /a HTTP/1.1\r\ncontent-LENGTH:\t 12 \r\n\r\n", true, 12, false, false},
      {"a length that is not a number", "POST /a HTTP/1.1\r\nContent-Length: 1e3\r\n\r\n", true, {}, true, false},
      {"a negative length", "POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n", true, {}, true, false},
      {"two lengths that differ", "POST /a HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 50\r\n\r\n", true, 5, true,
       false},
      {"the same length twice", "POST /a HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", true, 5, false,
       false},
      {"a length too long to be real",
       "POST /a HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
       true,
       {},
       true,
       false},
      {"chunked", "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n", true, 3, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto head = find_request_head(c.bytes + "body");
    ASSERT_EQ(head.has_value(), c.complete);
    // An incomplete head is no value at all, so there is nothing further to compare.
    if (!head) continue;
    EXPECT_EQ(head->length, c.bytes.size());
    EXPECT_EQ(head->content_length, c.length);
    EXPECT_EQ(head->unreadable_length, c.unreadable);
    EXPECT_EQ(head->chunked, c.chunked);
  }
}

TEST(RequestHead, NamesThePathAsRoutesSeeIt) {
  const auto head = find_request_head("POST /company/memory%2Fproposal?x=1#f HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->method, "POST");
  // %2F is decoded to a slash, and the query and the fragment are cut off.
  EXPECT_EQ(head->path, "/company/memory/proposal");
}

TEST(RequestHead, AnExpectationIsTakenOutOfTheHead) {
  std::string bytes = "POST /a HTTP/1.1\r\nHost: x\r\nExpect: 100-Continue\r\nContent-Length: 2\r\n\r\nok";
  auto head = find_request_head(bytes);
  ASSERT_TRUE(head);
  // Both arguments change: the line leaves the bytes, and the head's length must shrink with it.
  pelmar::drop_expect_line(bytes, *head);
  EXPECT_EQ(bytes, "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nok");
  // The two bytes left out are the body "ok", which must still start right where the head ends.
  EXPECT_EQ(head->length, bytes.size() - 2);
}

}  // namespace
