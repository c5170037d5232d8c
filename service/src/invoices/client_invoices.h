#pragma once
// What a client's sheet shows of the client's invoices: the section of its documents, what is
// due, and what was invoiced in a year. The clients area receives these where the service is put
// together, so that it includes nothing of invoices.
#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "clients/clients.h"
#include "common/clock.h"
#include "store/store.h"

namespace pelmar {

// The client's invoices, drafts, deposits and credit notes, latest change first: number, state,
// kind, total and issue date, at most `limit` lines; `count` counts them all.
nlohmann::json client_invoices_section(Db& db, const std::string& organization_id, const std::string& client_id,
                                       const std::string& time_zone, TimePoint now, std::size_t limit);

// By client (or for one): the invoices left to pay (A_PAYER, EN_RETARD) and the latest change of any.
std::map<std::string, ClientDue> client_dues(Db& db, const std::string& organization_id, const std::string& today,
                                             const std::optional<std::string>& client_id);

// What the client was invoiced in the year, including tax, credit notes deducted.
std::int64_t client_invoiced(Db& db, const std::string& organization_id, const std::string& client_id, int year);

}  // namespace pelmar
