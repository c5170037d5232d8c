#pragma once
// What the stand-in's reading assistant understands of a request, by fixed rules so that the
// same text always reads the same: the contact (the forwarded block's sender line, else the
// message's sender, plus the e-mail and phone found in the text), the catalog articles named next
// to a number, the words next to a number that name nothing of the catalog, and the wished time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/local_times.h"

namespace pelmar {

struct RequestContact {
  std::optional<std::string> name, email, phone, address;
};

struct CatalogEntry {
  std::string id, label, kind, unit, vat_category;
  std::int64_t unit_price_cents = 0;
  std::optional<int> duration_minutes, restock_days;
  std::int64_t available_milli = 0;  // on hand, less what is reserved
};

struct ReadLine {
  std::optional<std::string> item_id;  // none: named nothing of the catalog
  std::string label;
  std::optional<std::int64_t> qty_milli;
  std::optional<std::string> unit;
};

struct Wished {
  std::string kind = "ASAP";  // ASAP, SEMAINE, MOIS, DATE
  std::optional<DayNumber> date;
};

// An article ticked on the request page, its quantity as typed.
struct FormLine {
  std::string item_id;
  std::string qty;
};

struct Understood {
  RequestContact contact;
  std::vector<ReadLine> lines;  // at most 30
  Wished wished;
};

// Lower case without accents, one byte per letter for the Latin letters French uses; other
// characters are kept as they are. Folding keeps the byte offsets of ASCII text.
std::string fold_text(std::string_view text);

// The sender line of a forwarded block ("De :" or "From:"), as name and e-mail.
std::optional<RequestContact> forwarded_sender(std::string_view text);

// Reads the client's words (and the lines ticked on the request page, whose wished time is
// given apart). `today` is the organisation's day, for a date written without its year.
Understood understand_request(std::string_view wanted, const std::optional<RequestContact>& sender,
                              const std::vector<FormLine>& form_lines, const std::optional<Wished>& given_wished,
                              const std::vector<CatalogEntry>& catalog, DayNumber today);

// "1,5" or "3" as thousandths; nullopt for anything else or more than 1 000 000.
std::optional<std::int64_t> quantity_milli(std::string_view typed);

}  // namespace pelmar
