/*
 * Turns mail files dropped in a folder into requests. A background thread scans about every 400
 * ms, and each scan passes the waiting files one by one to take, which either stores a request or
 * answers a refusal word. Stored files are deleted, refused ones set aside with their reason. One
 * mutex keeps a scan called from outside from overlapping the thread's own, the other guards only
 * the stop flag.
 */
#include "requests/inbound_mail.h"

#include <fstream>
#include <regex>

#include "common/ids.h"
#include "common/log.h"
#include "common/text_rules.h"
#include "http/attempts.h"
#include "requests/mail_reader.h"
#include "requests/request_limits.h"
#include "requests/requests.h"

namespace pelmar {

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const AttemptCap kMailsPerDay("inbound mails per organisation", 30, 24h);

// Names the mail system gives its files; any other is renamed when it is set aside.
bool is_plain_name(const std::string& name) {
  // The whole name must match: "a1.eml" passes, ".a.eml" and "my mail.eml" do not. The longest
  // accepted name has 105 characters.
  static const std::regex plain(R"([A-Za-z0-9][A-Za-z0-9._-]{0,100}\.eml)");
  return std::regex_match(name, plain);
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The sender arrives in lower case from read_mail. Only users.email is lowered here, so
// request_senders matches on lower-case entries alone.
bool allowed_sender(Db& db, const std::string& organization_id, const std::string& from) {
  SQLite::Statement q(db,
                      "SELECT 1 FROM users WHERE organization_id = ? AND role = 'ADMIN' AND status = 'ACTIVE' AND "
                      "lower(email) = ? UNION SELECT 1 FROM request_senders WHERE organization_id = ? AND email = ?");
  q.bind(1, organization_id);
  q.bind(2, from);
  q.bind(3, organization_id);
  q.bind(4, from);
  return q.executeStep();
}
}  // namespace

InboundMailbox::InboundMailbox(Requests& requests, fs::path folder) : requests_(requests), folder_(std::move(folder)) {
  fs::create_directories(folder_ / "refused");
  // Started last, because loop uses the mutexes, the flag and the folder at once.
  watcher_ = std::thread([this] { loop(); });
}

InboundMailbox::~InboundMailbox() {
  {
    // Set under the lock so that the watcher cannot miss the wake-up between testing the flag and
    // going to sleep.
    std::lock_guard lock(wake_mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Waits for a scan in progress to end, since it still uses the members about to be destroyed.
  watcher_.join();
}

void InboundMailbox::loop() {
  std::unique_lock lock(wake_mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, 400ms, [this] { return stopping_; });
    if (stopping_) break;
    // Released during the scan so that the destructor can raise the flag without waiting for the
    // mailbox.
    lock.unlock();
    // An exception leaving the thread would end the process. The file being taken when it was
    // thrown stays in the folder and is tried again next round.
    try {
      scan();
    } catch (const std::exception& e) {
      log_line(std::string("inbound mailbox: ") + e.what());
    }
    lock.lock();
  }
}

int InboundMailbox::scan() {
  std::lock_guard lock(scan_mutex_);
  std::vector<fs::path> waiting;
  std::error_code ec;
  // Listed in full first, because the loop below removes and renames entries of this same folder.
  // "a.eml.part" has the extension ".part" and is passed over; a folder that cannot be opened
  // counts as empty.
  for (const auto& entry : fs::directory_iterator(folder_, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".eml") waiting.push_back(entry.path());
  std::sort(waiting.begin(), waiting.end());
  int kept = 0;
  for (const auto& file : waiting) {
    const auto reason = take(file);
    if (reason.empty()) {
      fs::remove(file, ec);
      ++kept;
      continue;
    }
    const auto name = file.filename().string();
    const auto aside = folder_ / "refused" / (is_plain_name(name) ? name : new_id() + ".eml");
    fs::rename(file, aside, ec);
    // The reason sits beside the mail under the same stem: refused/a1.eml gets refused/a1.reason.
    std::ofstream(fs::path(aside).replace_extension(".reason")) << reason << "\n";
  }
  if (kept > 0) requests_.wake_reader();
  return kept;
}

std::string InboundMailbox::take(const fs::path& file) {
  std::error_code ec;
  // The size is checked on disk, before the whole file is read into memory.
  const auto size = fs::file_size(file, ec);
  if (ec) return "ILLISIBLE";
  if (size > kMaxInboundMailBytes) return "TROP_GROS";
  const auto mail = read_mail(file_bytes(file));
  if (!mail) return "ILLISIBLE";
  auto& s = requests_.services();
  return s.store.write([&](Db& db) -> std::string {
    std::optional<std::string> organization_id;
    // The first recipient that leads to an organisation wins; later ones are not looked up.
    for (const auto& to : mail->to)
      if ((organization_id = requests_.organization_of_inbound(db, to))) break;
    if (!organization_id) return "ADRESSE_INCONNUE";
    if (!allowed_sender(db, *organization_id, mail->from)) return "EXPEDITEUR_REFUSE";
    const auto now = s.clock.now();
    // Tested before it is counted, so a mail refused here, or for its address or sender, does not
    // use up the day's allowance.
    if (kMailsPerDay.wait_seconds(db, *organization_id, now) > 0) return "TROP_DE_MAILS";
    kMailsPerDay.count(db, *organization_id, now);
    IncomingRequest in;
    in.source = "EMAIL";
    // Subject "Toiture" and text "Bonjour" give "Toiture", an empty line, then "Bonjour".
    const std::string words = mail->subject.empty() ? mail->text : mail->subject + "\n\n" + mail->text;
    in.wanted = fit_text(words, {TextVariant::Block, 0, request_limits::kPasteChars, false}).value_or("");
    in.sender = RequestContact{mail->from_name, mail->from, std::nullopt, std::nullopt};
    in.attachments = mail->attachments;
    requests_.receive(db, *organization_id, in, now);
    return "";
  });
}

}  // namespace pelmar
