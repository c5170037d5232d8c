#pragma once
// The forwarding addresses' mailbox: the mail system drops each message as a file in
// DATA_DIR/inbound/ (written as NAME.eml.part, then renamed NAME.eml), and a watcher takes each
// `.eml` within a second. A message is kept as a request when one of its recipients is a live
// forwarding address, its sender is the owner's login e-mail or an allowed sender, it is at most
// 1 MiB and the organisation has received fewer than 30 today; otherwise it is moved to
// inbound/refused/ beside a `.reason` file naming why. Its attached files are counted, not kept.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "service.h"

namespace pelmar {

class Requests;

class InboundMailbox {
 public:
  // The requests own their mailbox, and stop it before anything else of theirs.
  InboundMailbox(Requests& requests, std::filesystem::path folder);
  ~InboundMailbox();
  InboundMailbox(const InboundMailbox&) = delete;
  InboundMailbox& operator=(const InboundMailbox&) = delete;

  // Takes every waiting message now; returns how many were kept.
  int scan();

 private:
  void loop();
  // The refusal's code word, or empty when kept.
  std::string take(const std::filesystem::path& file);

  Requests& requests_;
  std::filesystem::path folder_;
  std::mutex scan_mutex_;
  std::mutex wake_mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread watcher_;
};

}  // namespace pelmar
