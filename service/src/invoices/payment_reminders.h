#pragma once
// Payment reminders: for an issued invoice past its due date, the service prepares up to three
// reminders, each an action the owner approves before it leaves (INVOICE_REMINDER), on the days
// of kReminderDays after the due date in the organisation's calendar, one after the other. None
// is prepared while the owner stopped them, once nothing is left to pay or once the invoice is
// cancelled; a reminder waiting for approval whose invoice changed is set aside (ECARTEE) and
// prepared again from the new figures if it is still due.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "invoices/invoice_record.h"
#include "service.h"

namespace pelmar {

class Actions;
class InvoicePdfs;

// Days after the due date on which the first, second and third reminder become due.
inline constexpr std::array<int, 3> kReminderDays = {7, 15, 30};

// The reminders of the invoice, oldest first, with the status their action gives them.
std::vector<PaymentReminder> read_reminders(Db& db, const std::string& invoice_id);

// A reminder due today on an open invoice of the organisation.
struct DueReminder {
  std::string invoice_id, number, due_on, client_id;
  std::optional<std::string> email, client_name;
  int step = 1;
  std::int64_t balance_cents = 0;
};
// Every reminder due today, or those of one invoice; in the order of the due dates.
std::vector<DueReminder> due_reminders(Db& db, const std::string& organization_id, const std::string& today,
                                       const std::optional<std::string>& invoice_id = std::nullopt);

class PaymentReminders {
 public:
  // Registers what a reminder's sending attaches, and starts the pass that runs every kPassPeriod.
  PaymentReminders(Services& services, std::shared_ptr<Actions> actions, std::shared_ptr<InvoicePdfs> pdfs);
  ~PaymentReminders();
  PaymentReminders(const PaymentReminders&) = delete;
  PaymentReminders& operator=(const PaymentReminders&) = delete;

  // One pass over every organisation: sets aside what went stale, prepares what is due. How many were prepared.
  int pass();
  // After a change of the invoice (payment, cancellation, credit note, stop): the same for it alone.
  void after_change(const std::string& organization_id, const std::string& invoice_id);
  // PAS_UNE_FACTURE_EMISE for a draft or a credit note.
  void set_stopped(const std::string& organization_id, const std::string& invoice_id, bool stopped);
  // `{items: [{invoiceId, number, clientId}]}`: at most 100 reminders due whose client has no address.
  nlohmann::json missing_email(const std::string& organization_id);

  static constexpr std::chrono::seconds kPassPeriod{60};

 private:
  int run(const std::string& organization_id, const std::optional<std::string>& invoice_id);
  void loop();

  Services& s_;
  std::shared_ptr<Actions> actions_;
  std::shared_ptr<InvoicePdfs> pdfs_;
  std::mutex pass_mutex_;  // one pass at a time, so that a reminder is never prepared twice
  std::mutex wake_mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace pelmar
