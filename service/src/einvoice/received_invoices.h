#pragma once
// Supplier invoices received through the platform: taken from the company's mailbox when the
// platform is read, listed, shown with their file, and answered (accepted, paid, refused). Each
// answer waits five seconds on the service's clock before it leaves, during which it can be
// cancelled; it is settled by the first reading after its time.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "einvoice/local_platform.h"
#include "service.h"

namespace pelmar {

// What an answer carries, as its reader checked it.
struct ReceivedAnswerInput {
  std::string kind;  // VALIDEE, PAYEE, REFUSEE
  std::optional<std::string> paid_on;
  std::optional<std::string> reason;
  std::optional<std::string> note;
};
ReceivedAnswerInput read_received_answer(const nlohmann::json& body);

// The received invoice's file as the service serves it.
struct ReceivedFile {
  std::string bytes;
};

// The seam where each received invoice becomes an expense row (`RECUE`) once expenses are kept;
// called inside the write that takes the invoice in.
using ReceivedIntake = std::function<void(Db& db, const std::string& organization_id, const std::string& received_id)>;

class ReceivedInvoices {
 public:
  ReceivedInvoices(Services& s, std::shared_ptr<LocalPlatform> platform, ReceivedIntake intake = {})
      : s_(s), platform_(std::move(platform)), intake_(std::move(intake)) {}

  // A file for the company's mailbox (the test surface plays the supplier). 415 for neither a CII
  // XML nor a PDF, 413 beyond the reader's bound.
  void queue(const std::string& organization_id, const std::string& bytes);
  // Takes in what the mailbox holds (only while the connection is `ACTIF`).
  void pull(Db& db, const std::string& organization_id);

  std::string list(const std::string& organization_id);
  nlohmann::json detail(const std::string& organization_id, const std::string& id);
  ReceivedFile file(const std::string& organization_id, const std::string& id);

  nlohmann::json answer(const std::string& organization_id, const std::string& id, const ReceivedAnswerInput& input);
  void cancel(const std::string& organization_id, const std::string& id);
  void unblock(const std::string& organization_id, const std::string& id);

 private:
  void settle_due(Db& db, const std::string& organization_id);

  Services& s_;
  std::shared_ptr<LocalPlatform> platform_;
  ReceivedIntake intake_;
};

}  // namespace pelmar
