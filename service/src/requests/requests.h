#pragma once
// Client requests: what a client asked by the request link, a forwarded e-mail or a pasted text,
// read by the stand-in's assistant (a worker that takes each request waiting to be read within
// moments), sorted by a light, and answered with a quote or a reply holding a free slot.
//
// status:  NOUVELLE --open--> A_TRAITER --quote prepared / reply sent--> TRAITEE
//          any but TRAITEE --ignore--> IGNOREE --reopen--> the status it had
// reading: A_LIRE --> EN_COURS --> LUE | INDESIRABLE;  assistant off: A_LIRE --> A_LIRE_VOUS_MEME
//          A_LIRE_VOUS_MEME --read--> A_LIRE
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "actions/actions.h"
#include "public/link_tokens.h"
#include "requests/inbound_mail.h"
#include "requests/request_reading.h"
#include "requests/request_slots.h"
#include "service.h"

namespace pelmar {

// Months ahead a slot is looked for when the wished window has none.
inline constexpr int kSlotHorizonMonths = 4;

// The stand-in's outside parts a test can switch off.
struct RequestSwitches {
  std::atomic<bool> assistant{true};
  std::atomic<bool> inbound{true};  // the forwarding address is offered
  std::atomic<bool> link{true};     // the request link is offered
};

// A request as it arrives, before it is read.
struct IncomingRequest {
  std::string source;  // LIEN, EMAIL, COLLE
  std::string wanted;
  std::optional<RequestContact> sender;
  std::vector<FormLine> form_lines;
  nlohmann::json form_items = nlohmann::json::array();  // {label, qty, unit} as the client ticked them
  std::optional<Wished> wished;                         // given on the request page
  bool honeypot = false;
  int attachments = 0;
};

class Requests {
 public:
  Requests(Services& services, std::shared_ptr<Actions> actions);
  ~Requests();
  Requests(const Requests&) = delete;
  Requests& operator=(const Requests&) = delete;

  Services& services() const { return s_; }
  RequestSwitches& switches() { return switches_; }
  const LinkTokens& link_tokens() const { return link_tokens_; }
  const LinkTokens& inbound_tokens() const { return inbound_tokens_; }

  // The rows as JSON text: the list is long, its entries small.
  std::string list(const std::string& organization_id, bool ignored);
  nlohmann::json count(const std::string& organization_id);
  std::string paste(const std::string& organization_id, const std::string& text);
  // Inside the caller's transaction; the reader is woken once it commits.
  std::string receive(Db& db, const std::string& organization_id, const IncomingRequest& incoming, TimePoint now);
  void wake_reader();

  nlohmann::json open(const std::string& organization_id, const std::string& request_id);
  nlohmann::json get(const std::string& organization_id, const std::string& request_id);
  // Refusals: ASSISTANT_INDISPONIBLE (503), LECTURE_EN_COURS, DEJA_LUE.
  void read(const std::string& organization_id, const std::string& request_id);
  nlohmann::json save_contact(const std::string& organization_id, const std::string& request_id,
                              const RequestContact& contact);
  // Refusals: COORDONNEES_A_CONFIRMER, COORDONNEES_INCOMPLETES.
  nlohmann::json create_client(const std::string& organization_id, const std::string& request_id);
  // The quote's id; refusals: A_LIRE, A_PRECISER.
  std::string prepare_quote(const std::string& organization_id, const std::string& request_id);
  // Refusal: ETAT_CHANGE.
  nlohmann::json ignore(const std::string& organization_id, const std::string& request_id);
  nlohmann::json reopen(const std::string& organization_id, const std::string& request_id);

  // The forwarding address and the request link (request_addresses.cpp).
  nlohmann::json inbound(const std::string& organization_id);
  nlohmann::json renew_inbound(const std::string& organization_id);
  nlohmann::json revoke_inbound(const std::string& organization_id);
  nlohmann::json set_senders(const std::string& organization_id, const std::vector<std::string>& senders);
  nlohmann::json link(const std::string& organization_id);
  // Refusals: LIEN_INDISPONIBLE, IDENTITE_MANQUANTE.
  nlohmann::json renew_link(const std::string& organization_id);
  nlohmann::json revoke_link(const std::string& organization_id);
  // Inside the caller's transaction: the organisation a live address's token leads to.
  std::optional<std::string> organization_of_link(Db& db, std::string_view token) const;
  std::optional<std::string> organization_of_inbound(Db& db, std::string_view address) const;
  std::string link_url(std::string_view token) const;

  // Replies (request_replies.cpp). Refusals: COORDONNEES_INCOMPLETES, EMAIL_A_CONFIRMER,
  // REPONSE_EN_COURS, CRENEAU_PRIS.
  nlohmann::json reply_draft(const std::string& organization_id, const std::string& request_id);
  std::string create_reply(const std::string& organization_id, const std::string& request_id,
                           const std::string& subject, const std::string& text,
                           const std::optional<TimePoint>& slot_start);
  nlohmann::json reply_next(const std::string& organization_id, const std::string& request_id,
                            const std::string& action_id);

  // Reads every request waiting to be read; returns how many.
  int read_waiting();
  // Starts taking the forwarded mail dropped in `folder`; `scan_inbound` takes what waits now.
  void receive_mail_from(const std::filesystem::path& folder);
  int scan_inbound() { return mailbox_ ? mailbox_->scan() : 0; }

 private:
  void reader_loop();
  void register_sending();

  Services& s_;
  std::shared_ptr<Actions> actions_;
  RequestSwitches switches_;
  LinkTokens link_tokens_;
  LinkTokens inbound_tokens_;
  std::mutex read_mutex_;  // one reading pass at a time (worker and test hook)
  std::mutex wake_mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  bool stopping_ = false;
  std::thread reader_;
  std::unique_ptr<InboundMailbox> mailbox_;  // last: stopped first
};

// Inside the caller's transaction (request_replies.cpp): the planning's inputs over the window
// with the slots that replies hold or booked, the one of `except_action` aside.
PlanningInputs request_planning(Db& db, const std::string& organization_id, TimePoint now, const TimeRange& window,
                                const std::optional<std::string>& except_action = std::nullopt);

// The organisation's catalog as the reader matches it.
std::vector<CatalogEntry> reading_catalog(Db& db, const std::string& organization_id);

}  // namespace pelmar
