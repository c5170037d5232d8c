#pragma once
// Whether an own invoice leaves through the platform, and what the platform would refuse in it:
// the one rule set the pre-issue check, the sending and the platform itself apply.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "einvoice/local_platform.h"
#include "invoices/invoice_record.h"

namespace pelmar {

// What the platform would refuse in this invoice to this client, in French sentences.
std::vector<std::string> platform_problems(const InvoiceRecord& invoice, const nlohmann::json& client);

// The check's answer: `route` PLATEFORME (a professional client in the directory, the company
// connected), A_VERIFIER (the platform does not answer), else EMAIL; `problems`; `outsideDirectory`.
nlohmann::json platform_check(Db& db, const LocalPlatform& platform, const std::string& organization_id,
                              const InvoiceRecord& invoice, const nlohmann::json& client);

}  // namespace pelmar
