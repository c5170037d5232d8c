#pragma once
// Outgoing mail. The stand-in delivers nothing: every message becomes one
// `.eml` file under DATA_DIR/mail/, and the latest per address is kept in
// memory for the test hooks. Bodies never reach the log.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"

namespace pelmar {

struct MailAttachment {
  std::string name;  // the file name the receiver sees
  std::string media_type;
  std::string bytes;
};

struct Mail {
  std::string to;
  std::string subject;
  std::string text;
  std::vector<MailAttachment> attachments;  // none: a plain text message
  // Where the receiver's answer goes: the owner's own address on mail to their clients,
  // whose texts invite a reply; none on the program's own mail (sign-in codes).
  std::optional<std::string> reply_to = std::nullopt;
};

class MailSink {
 public:
  MailSink(std::filesystem::path folder, const Clock& clock);
  // Writes the message; throws when the folder refuses it, so the caller's transaction is rolled back.
  void send(const Mail& mail);
  std::optional<Mail> last_to(const std::string& address) const;

 private:
  std::filesystem::path folder_;
  const Clock& clock_;
  mutable std::mutex mutex_;
  std::map<std::string, Mail> last_;
};

}  // namespace pelmar
