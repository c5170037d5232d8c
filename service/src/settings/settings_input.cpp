/*
 * Turns the JSON bodies of the settings into checked structs and the structs back into JSON. The
 * two read functions take the fields one by one, note what is wrong on a field and call done()
 * last, before the struct is handed over. The VAT number passes through two steps in a fixed
 * order, normalise_vat_number and then is_vat_number, because the form check accepts capitals
 * without spaces only. vat_number_of_siren works apart from them and computes a number to propose.
 */
#include "settings/settings_input.h"

#include <cstdio>

#include "common/utf.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;
// An absent value is written as null, so its key is still present in the answer.
json or_null(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }
json or_null(const std::optional<std::int64_t>& v) { return v ? json(*v) : json(nullptr); }
}  // namespace

// The list names the fields this body is made of; a new setting needs its name here as well as its
// own reading below.
QuoteSettings read_quote_settings(const json& body) {
  Fields f(body, {"validityDays", "paymentTerms", "depositBp", "freeQuote", "insurerName", "insurancePolicy",
                  "insuranceArea"});
  QuoteSettings s;
  // The range is the one the quotes table checks for validity_days. The quote_settings table has
  // no such check, so the range is kept here.
  s.validity_days = f.integer("validityDays", 1, 365, false).value_or(30);
  // The conditions may be left empty, but the field itself is part of the settings.
  if (!f.has("paymentTerms")) f.issue("paymentTerms", "obligatoire");
  s.payment_terms = f.text("paymentTerms", {TextVariant::PlainLine, 0, 300, false});
  // The lower bound is 1, so no deposit is expressed by an absent value and not by 0; the quotes
  // table holds the same range.
  s.deposit_bp = f.integer("depositBp", 1, 10'000, true);
  // Without a value here the result is false; the struct's default of true serves organisations
  // that have no saved row.
  s.free_quote = f.boolean("freeQuote", true).value_or(false);
  s.insurer_name = f.optional_text("insurerName", {TextVariant::PlainLine, 0, 120, false});
  s.insurance_policy = f.optional_text("insurancePolicy", {TextVariant::PlainLine, 0, 120, false});
  s.insurance_area = f.optional_text("insuranceArea", {TextVariant::PlainLine, 0, 120, false});
  f.done();
  return s;
}

// Lets the owner type the number with spaces and small letters: "fr 32 123 456 789" becomes
// "FR32123456789". The result may still be malformed, so callers pass it to is_vat_number.
std::optional<std::string> normalise_vat_number(const std::string& typed) {
  auto decoded = decode_utf8(typed);
  if (!decoded) return typed;  // not text: left as is, so that the form check refuses it
  std::string out;
  for (char32_t c : strip_js_spaces(*decoded)) {
    // Only a to z are raised to capitals; an accented letter goes through unchanged and fails the
    // form check afterwards.
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    out += encode_utf8(std::u32string(1, c));
  }
  // A field holding only spaces counts as no number, which lets the owner clear it without an
  // error.
  if (out.empty()) return std::nullopt;
  return out;
}

// Checks the form alone: "FR", two characters that are capitals or digits, then nine digits, 13 in
// all. The key isn't compared with the one vat_number_of_siren computes.
bool is_vat_number(const std::string& n) {
  // The length is tested first, so the fixed positions read below exist.
  if (n.size() != 13 || n.compare(0, 2, "FR") != 0) return false;
  for (size_t i = 2; i < 4; ++i)
    if (!((n[i] >= 'A' && n[i] <= 'Z') || (n[i] >= '0' && n[i] <= '9'))) return false;
  for (size_t i = 4; i < 13; ++i)
    if (n[i] < '0' || n[i] > '9') return false;
  return true;
}

// For 123456789 the remainder by 97 is 39, then 12 + 3 × 39 = 129, and 129 mod 97 = 32, which
// gives "FR32123456789". The argument must be digits, as stoll throws on text it can't read as a
// number.
std::string vat_number_of_siren(const std::string& siren) {
  const long long key = (12 + 3 * (std::stoll(siren) % 97)) % 97;
  char text[16];
  // The key lies between 0 and 96 and is padded to two digits: a remainder of 29 gives 99 mod 97 =
  // 2, written "02". Without the padding the number would be one character short.
  std::snprintf(text, sizeof text, "FR%02lld", key);
  // The SIREN is appended as text, so zeros at its start, lost in the arithmetic, are kept here.
  return text + siren;
}

InvoiceSettings read_invoice_settings(const json& body) {
  Fields f(body, {"paymentDays", "latePenaltyText", "discountText", "vatNumber", "vatNumberConfirmed",
                  "shareCapitalCents", "registration", "vatOnDebits", "approvedCenter"});
  InvoiceSettings s;
  // 0 is accepted, for payment with no delay; 0 to 60 is also the range the invoices table checks.
  s.payment_days = f.integer("paymentDays", 0, 60, false).value_or(30);
  // The lower bound of 1, where paymentTerms has 0, asks for a wording here and in the discount
  // text.
  s.late_penalty_text = f.text("latePenaltyText", {TextVariant::PlainLine, 1, 300});
  s.discount_text = f.text("discountText", {TextVariant::PlainLine, 1, 200});
  // Read raw because the spaces and small letters are dealt with by normalise_vat_number before
  // the form is judged.
  if (auto vat = f.raw_text("vatNumber")) {
    s.vat_number = normalise_vat_number(*vat);
    if (s.vat_number && !is_vat_number(*s.vat_number)) f.issue("vatNumber", "numéro de TVA invalide");
  }
  s.vat_number_confirmed = f.boolean("vatNumberConfirmed", true).value_or(false);
  // A confirmation needs a number to bear on. A malformed number is still held in s.vat_number at
  // this point, so it gets the issue on its form and not this one as well.
  if (s.vat_number_confirmed && !s.vat_number) f.issue("vatNumberConfirmed", "numéro de TVA manquant");
  // The upper bound in cents is 1'000'000'000 in whole units; an absent capital is null, since 0
  // is out of range.
  s.share_capital_cents = f.integer("shareCapitalCents", 1, kMaxShareCapitalCents, true);
  s.registration = f.optional_text("registration", {TextVariant::PlainLine, 0, 120, false});
  s.vat_on_debits = f.boolean("vatOnDebits", true).value_or(false);
  s.approved_center = f.boolean("approvedCenter", true).value_or(false);
  f.done();
  return s;
}

// Uses the same field names as read_quote_settings; the two must change together.
json quote_settings_json(const QuoteSettings& s) {
  return {{"validityDays", s.validity_days},           {"paymentTerms", s.payment_terms},
          {"depositBp", or_null(s.deposit_bp)},        {"freeQuote", s.free_quote},
          {"insurerName", or_null(s.insurer_name)},    {"insurancePolicy", or_null(s.insurance_policy)},
          {"insuranceArea", or_null(s.insurance_area)}};
}

// Holds the saved settings only. Settings::invoice_answer adds the proposed VAT number and the
// counter's state, names that read_invoice_settings doesn't list.
json invoice_settings_json(const InvoiceSettings& s) {
  return {{"paymentDays", s.payment_days},
          {"latePenaltyText", s.late_penalty_text},
          {"discountText", s.discount_text},
          {"vatNumber", or_null(s.vat_number)},
          {"vatNumberConfirmed", s.vat_number_confirmed},
          {"shareCapitalCents", or_null(s.share_capital_cents)},
          {"registration", or_null(s.registration)},
          {"vatOnDebits", s.vat_on_debits},
          {"approvedCenter", s.approved_center}};
}

}  // namespace pelmar
