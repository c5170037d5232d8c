#pragma once
// Reading a forwarded e-mail as it arrives in the inbound folder: its recipients, its sender,
// its subject, its text (parts, transfer encodings, charsets and encoded words by GMime; a body
// sent only as HTML made text by libxml2's HTML parser), and how many files it carried, which
// are counted and never kept.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

inline constexpr size_t kMaxInboundMailBytes = 1024 * 1024;

struct InboundMail {
  std::vector<std::string> to;  // addresses in lower case
  std::optional<std::string> from_name;
  std::string from;  // address in lower case
  std::string subject;
  std::string text;  // UTF-8, line feeds only
  int attachments = 0;
};

// nullopt for what is not a mail with a sender (or is over 1 MiB).
std::optional<InboundMail> read_mail(std::string_view bytes);

}  // namespace pelmar
