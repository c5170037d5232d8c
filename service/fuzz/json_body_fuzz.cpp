// JSON bodies as the routes read them: the HTTP layer's body reader, then each area's
// reader of its contract. A refusal is a Failure, answered with its status and body; any
// other exception would answer 500 and is a fault, so it is left to libFuzzer.
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/item_input.h"
#include "clients/client_input.h"
#include "common/failure.h"
#include "company/company_input.h"
#include "field/mission_input.h"
#include "http/api.h"
#include "invoices/invoice_input.h"
#include "micro/receipt_input.h"
#include "planning/planning_settings.h"
#include "quotes/quote_email.h"
#include "quotes/quote_input.h"
#include "settings/settings_input.h"

namespace {
using nlohmann::json;
using namespace pelmar;

// One line per reader of a body; a new reader joins here.
const std::vector<void (*)(const json&)> kReaders = {
    [](const json& b) { (void)read_identity(b).dump(); },
    [](const json& b) { (void)read_working_habits(b).dump(); },
    [](const json& b) { (void)read_tax_answers(b, true).to_json().dump(); },
    [](const json& b) { (void)read_tax_answers(b, false).to_json().dump(); },
    [](const json& b) { (void)read_rate_rows(b.contains("rates") ? b["rates"] : b).dump(); },
    [](const json& b) { (void)read_client_input(b); },
    [](const json& b) { (void)read_item_input(b); },
    [](const json& b) { (void)read_quote_sync_body(b, true); },
    [](const json& b) { (void)read_quote_sync_body(b, false); },
    [](const json& b) { (void)read_quote_settings(b); },
    [](const json& b) { (void)read_invoice_settings(b); },
    [](const json& b) { (void)read_quote_email_request(b); },
    [](const json& b) { (void)read_invoice_input(b); },
    [](const json& b) { (void)read_deposit_input(b); },
    [](const json& b) { (void)read_issue_request(b); },
    [](const json& b) { (void)read_credit_note_input(b); },
    [](const json& b) { (void)read_mission_input(b); },
    [](const json& b) { (void)planning_settings_json(read_planning_settings(b)).dump(); },
    [](const json& b) { (void)read_payment_input(b); },
    [](const json& b) { (void)read_reminders_stopped(b); },
    [](const json& b) { (void)read_receipt_input(b); },
};

// The refusal as the error map writes it.
void answer(const Failure& failure) {
  json body = {{"error", failure.code()}};
  if (!failure.issues().is_null()) body["issues"] = failure.issues();
  (void)body.dump();
}

void read_all(const json& body) {
  for (const auto reader : kReaders) {
    try {
      reader(body);
    } catch (const Failure& failure) {
      answer(failure);
    }
  }
}

// The body again with one of its values, a few levels down, replaced by a value of another
// JSON type, both chosen from the input's bytes: a reader must refuse a wrong type with its
// 400, wherever it sits. Byte mutations seldom turn a string into a number without breaking
// the JSON around it; this way each input tries one such change, and libFuzzer keeps those
// that reach new code.
const json kEveryType[] = {nullptr, true, -1, 1.5, "", json::array(), json::object()};

void values_of(json& node, int depth, std::vector<json*>& values) {
  if (depth > 4) return;
  for (auto& item : node.items()) {
    if (values.size() >= 64) return;
    values.push_back(&item.value());
    if (item.value().is_structured()) values_of(item.value(), depth + 1, values);
  }
}

void read_with_one_type_changed(json body, size_t choice) {
  std::vector<json*> values;
  values_of(body, 0, values);
  if (values.empty()) return;
  json& value = *values[choice % values.size()];
  const size_t type = (choice / values.size()) % std::size(kEveryType);
  const auto& other = kEveryType[type];
  value = other.type() != value.type() ? other : kEveryType[(type + 1) % std::size(kEveryType)];
  read_all(body);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  httplib::Request request;
  request.body.assign(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> no_parameters;
  const Call call(request, no_parameters, std::nullopt);
  json body;
  try {
    body = call.json_body();
  } catch (const Failure& failure) {
    answer(failure);
    return 0;
  }
  read_all(body);
  read_with_one_type_changed(std::move(body), std::hash<std::string_view>{}(std::string_view(request.body)));
  return 0;
}
