// The reading of a forwarded e-mail, on any bytes dropped in the inbound folder: it answers a mail
// with a sender and UTF-8 text, or nothing, and never crashes or hangs; what it reads then goes
// through the reading assistant's rules.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/utf.h"
#include "requests/mail_reader.h"
#include "requests/request_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmar;
  const auto mail = read_mail(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!mail) return 0;
  if (mail->from.empty() || mail->attachments < 0) std::abort();
  const auto understood =
      understand_request(mail->text, RequestContact{mail->from_name, mail->from, {}, {}}, {}, std::nullopt, {}, 20820);
  if (understood.lines.size() > 30) std::abort();
  return 0;
}
