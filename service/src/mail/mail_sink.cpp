#include "mail/mail_sink.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "common/base64.h"
#include "common/ids.h"

namespace pelmar {

namespace {
// Header values may not carry line breaks (RFC 5322); a non-ASCII subject is an encoded word (RFC 2047).
std::string header_value(const std::string& v) {
  for (char c : v)
    if (c == '\r' || c == '\n') throw std::invalid_argument("line break in a mail header");
  for (unsigned char c : v)
    if (c >= 0x80) return "=?UTF-8?B?" + encode_base64(v) + "?=";
  return v;
}

// RFC 5322 date, always in UTC.
std::string mail_date(TimePoint t) {
  using namespace std::chrono;
  static const char* days_of_week[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  auto day = floor<days>(t);
  year_month_day ymd{day};
  weekday wd{day};
  auto s = duration_cast<seconds>(t - day).count();
  char out[64];
  std::snprintf(out, sizeof out, "%s, %u %s %d %02lld:%02lld:%02lld +0000", days_of_week[wd.c_encoding()],
                unsigned(ymd.day()), months[unsigned(ymd.month()) - 1], int(ymd.year()), (long long)(s / 3600),
                (long long)(s / 60 % 60), (long long)(s % 60));
  return out;
}

// Base64 in lines of 76 characters, as MIME bodies want them (RFC 2045).
std::string base64_lines(const std::string& bytes) {
  const std::string flat = encode_base64(bytes);
  std::string out;
  for (size_t i = 0; i < flat.size(); i += 76) out += flat.substr(i, 76) + "\r\n";
  return out;
}

// A file name inside a quoted header parameter: no quote, backslash or line break.
std::string parameter_value(const std::string& name) {
  std::string out;
  for (char c : name) out.push_back(c == '"' || c == '\\' || c == '\r' || c == '\n' ? '_' : c);
  return header_value(out);
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\r\n";
    else if (c != '\r') out.push_back(c);
  }
  return out;
}
}  // namespace

MailSink::MailSink(std::filesystem::path folder, const Clock& clock) : folder_(std::move(folder)), clock_(clock) {
  std::filesystem::create_directories(folder_);
}

void MailSink::send(const Mail& mail) {
  const auto now = clock_.now();
  const std::string id = new_id();
  std::string message =
      "From: Pelmar <ne-pas-repondre@pelmar.invalid>\r\n"
      "To: " +
      header_value(mail.to) + "\r\n" +
      (mail.reply_to ? "Reply-To: " + header_value(*mail.reply_to) + "\r\n" : std::string()) +
      "Subject: " + header_value(mail.subject) +
      "\r\n"
      "Date: " +
      mail_date(now) +
      "\r\n"
      "Message-ID: <" +
      id +
      "@pelmar.invalid>\r\n"
      "MIME-Version: 1.0\r\n";
  const std::string text_part =
      "Content-Type: text/plain; charset=UTF-8\r\n"
      "Content-Transfer-Encoding: 8bit\r\n\r\n" +
      crlf(mail.text);
  if (mail.attachments.empty()) {
    message += text_part;
  } else {
    // The boundary is random, so it cannot occur in the text or in the Base64 of a file (RFC 2046).
    const std::string boundary = "pelmar-" + new_id();
    message += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    message += "--" + boundary + "\r\n" + text_part + "\r\n";
    for (const auto& a : mail.attachments) {
      message += "--" + boundary +
                 "\r\n"
                 "Content-Type: " +
                 header_value(a.media_type) +
                 "\r\n"
                 "Content-Transfer-Encoding: base64\r\n"
                 "Content-Disposition: attachment; filename=\"" +
                 parameter_value(a.name) + "\"\r\n\r\n" + base64_lines(a.bytes);
    }
    message += "--" + boundary + "--\r\n";
  }
  // Written aside then renamed, so a reader of the folder never sees half a message.
  const auto name = std::to_string(to_millis(now)) + "-" + id + ".eml";
  const auto partial = folder_ / (name + ".part");
  {
    std::ofstream out(partial, std::ios::binary);
    out << message;
    out.flush();
    if (!out) throw std::runtime_error("mail folder refused a message");
  }
  std::filesystem::rename(partial, folder_ / name);
  std::lock_guard lock(mutex_);
  last_[mail.to] = mail;
}

std::optional<Mail> MailSink::last_to(const std::string& address) const {
  std::lock_guard lock(mutex_);
  auto it = last_.find(address);
  if (it == last_.end()) return std::nullopt;
  return it->second;
}

}  // namespace pelmar
