#pragma once
// The company behind an owner account: identity, trade pack, taxes, accountant,
// working habits and signature, and the onboarding state derived from what is stored.
#include <atomic>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "company/company_input.h"
#include "http/attempts.h"
#include "service.h"

namespace pelmar {

// What the stand-in's reader of old invoices does: read, or fail as the assistant would.
enum class ReaderMode { Normal, Budget, Unavailable };

class Company {
 public:
  explicit Company(Services& s);

  nlohmann::json onboarding(const std::string& org);
  nlohmann::json lookup(const std::string& org, const std::string& siret_text);
  void save_identity(const std::string& org, nlohmann::json identity);
  void save_trade_pack(const std::string& org, const std::optional<std::string>& pack);
  void save_accountant(const std::string& org, bool has_accountant);
  void save_memory(const std::string& org, const nlohmann::json& memory);
  nlohmann::json propose_memory(const std::string& pdf);
  nlohmann::json preview_taxes(const std::string& org, const TaxAnswers& answers);
  void confirm_taxes(const std::string& org, const TaxAnswers& answers, const nlohmann::json& rates);
  void save_signature(const std::string& org, std::string png, const std::string& source);
  // The VAT declaration rhythm (MENSUELLE or TRIMESTRIELLE). 409 TAUX_A_CONFIRMER before the taxes
  // are confirmed, FRANCHISE_TVA for a company that does not charge VAT.
  void set_vat_period(const std::string& org, const std::string& vat_period);
  // Records that the owner answers a step later: `memory`, `taxes` or `signature`.
  void defer(const std::string& org, const std::string& step);
  std::optional<std::string> signature_png(const std::string& org);
  std::optional<std::string> stamp_png(const std::string& org);

  void set_directory_available(bool available) { directory_available_ = available; }
  void set_reader_mode(ReaderMode mode) { reader_mode_ = mode; }
  // Browser tests of other areas start on the home: the journey counts as done for every organisation.
  void set_journey_skipped(bool skipped) { journey_skipped_ = skipped; }

 private:
  // Today's date in the organisation's time zone.
  std::string today(const std::string& org) const;

  Services& s_;
  AttemptCap lookups_;
  std::atomic<bool> directory_available_{true};
  std::atomic<ReaderMode> reader_mode_{ReaderMode::Normal};
  std::atomic<bool> journey_skipped_{false};
};

}  // namespace pelmar
