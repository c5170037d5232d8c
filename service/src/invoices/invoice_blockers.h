#pragma once
// What prevents issuing a draft now, and what the owner should look at before issuing it,
// each in the order the program lists them. Both are worked out on every reading.
#include <string>
#include <vector>

#include "invoices/invoice_record.h"

namespace pelmar {

std::vector<std::string> issue_blockers(Db& db, const InvoiceRecord& draft, const std::string& today);
// TAUX_CHANGE_DEPUIS_DEVIS, SIREN_MANQUANT, LIGNE_A_ZERO.
std::vector<std::string> issue_reminders(Db& db, const InvoiceRecord& draft, const std::string& today);

// The date of the work may be neither after today nor more than a year before it.
bool operation_date_allowed(const std::string& date, const std::string& today);

}  // namespace pelmar
