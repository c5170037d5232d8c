#pragma once
// Actions to approve: messages the service prepared and holds until the owner
// approves exactly their content (by its digest). An approved action runs no
// earlier than kExecutionDelay later, so that the program's 5-second cancel
// window plus the network's delay always ends before anything leaves.
//
// PENDING_APPROVAL --approve--> APPROVED --(executeAt)--> EXECUTING --> DONE | FAILED
//        |  ^                       |
//        |  +-------cancel----------+
//        +--reject--> REJECTED <----+--reject
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "service.h"

namespace pelmar {

inline constexpr std::chrono::milliseconds kExecutionDelay{8000};

// What a test hook (and later the preparing areas) gives to create an action.
struct NewAction {
  std::string kind;
  nlohmann::json payload;
  std::optional<std::string> link_url;  // DEPOT_EMAIL: the folder's upload link, none when no longer valid
  std::string status = "PENDING_APPROVAL";
  std::optional<std::string> outcome;  // with status FAILED
};

// What the area that prepares a kind adds to its sending: the files attached
// (read just before sending; a throw fails the sending), and what it records
// once the message has left, in the transaction that marks the action done.
struct SendingHooks {
  std::function<std::vector<MailAttachment>(const std::string& organization_id, const nlohmann::json& payload)>
      attachments;
  std::function<void(Db& db, const std::string& organization_id, const std::string& action_id,
                     const nlohmann::json& payload, TimePoint sent_at)>
      sent;
  // For a kind that carries a link (DEPOT_EMAIL): the link's address as it stands now, read when
  // the action is shown, approved and sent; none once the link is cut, replaced or expired.
  std::function<std::optional<std::string>(Db& db, const std::string& organization_id, const nlohmann::json& payload)>
      link_url;
  // What the kind's area refuses at approval, asked in the approving transaction: a code word
  // (CRENEAU_PRIS when a proposed slot was taken since), or none.
  std::function<std::optional<std::string>(Db& db, const std::string& organization_id, const std::string& action_id,
                                           const nlohmann::json& payload)>
      approval_refusal;
};

class Actions {
 public:
  // Starts the executor, which runs approved actions when their time comes.
  explicit Actions(Services& services);
  ~Actions();
  Actions(const Actions&) = delete;
  Actions& operator=(const Actions&) = delete;

  nlohmann::json list(const std::string& organization_id);
  nlohmann::json get(const std::string& organization_id, const std::string& action_id);
  // `{executeAt}`; refusals in this order: DEJA_TRAITEE, CONTENU_MODIFIE, CRENEAU_PRIS, LIEN_EXPIRE,
  // ENVOI_INDISPONIBLE.
  nlohmann::json approve(const std::string& organization_id, const std::string& action_id, const std::string& sha256);
  // Takes an approval back before execution; TROP_TARD once the message may have left.
  void cancel(const std::string& organization_id, const std::string& action_id);
  void reject(const std::string& organization_id, const std::string& action_id);
  nlohmann::json adjust(const std::string& organization_id, const std::string& action_id, const std::string& subject,
                        const std::string& text);
  // A failed free e-mail goes back to the list to approve, with the same content.
  nlohmann::json prepare_again(const std::string& organization_id, const std::string& action_id);

  // The action's id; its payload is checked against its kind's contract.
  std::string create(const std::string& organization_id, const NewAction& action);
  // Runs every approved action whose time has come; returns how many ran.
  int run_due();

  // Registered by the preparing areas when the service is built, before any request.
  void on_sending(const std::string& kind, SendingHooks hooks);

  // The stand-in's mail switch: while off, approvals are refused and executions fail.
  void set_mail_available(bool available) { mail_available_ = available; }
  // Addresses the stand-in's sending service refuses: their sendings fail with REFUSE.
  void set_refused_addresses(std::set<std::string> addresses);

 private:
  void execute(const std::string& action_id);
  // The link an action carries: the one a test hook stored with it, else its kind's live one.
  std::optional<std::string> link_of(Db& db, const std::string& organization_id, const std::string& kind,
                                     const nlohmann::json& payload, const std::optional<std::string>& stored) const;
  nlohmann::json list_where(Db& db, const std::string& organization_id, const char* condition) const;
  std::optional<std::string> owner_address(const std::string& organization_id) const;
  void executor_loop();

  Services& s_;
  SendingHooks sending_hooks(const std::string& kind) const;

  // The executor already runs while the areas register theirs.
  mutable std::mutex hooks_mutex_;
  std::map<std::string, SendingHooks> hooks_;
  std::atomic<bool> mail_available_{true};
  bool is_refused(const std::string& address) const;
  mutable std::mutex refused_mutex_;
  std::set<std::string> refused_;
  std::mutex run_mutex_;  // one execution pass at a time (executor thread and test hooks)
  std::mutex wake_mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread executor_;
};

}  // namespace pelmar
