/*
 * Turns a typed order or a recording into a draft quote. Both entry points check that dictation is
 * available and end in draft, which reads the catalog and the clients, has the text understood,
 * creates the quote and then charges the month. The charge comes last, so a text that is not
 * understood costs nothing.
 */
#include "assistant/dictation.h"

#include "assistant/budget.h"
#include "assistant/understanding.h"
#include "common/failure.h"
#include "common/ids.h"
#include "files/report_media.h"

namespace pelmar {

namespace {
using nlohmann::json;

struct Known {
  std::vector<KnownItem> catalog;
  std::vector<KnownClient> clients;
};

// The sort orders matter to understand_order: between equally good items it keeps the first, here
// the oldest, and it takes the first client that matches, here by name.
Known known_of(Db& db, const std::string& organization_id) {
  Known k;
  SQLite::Statement items(db,
                          "SELECT id, label, unit, vat_category, unit_price_cents FROM catalog_items "
                          "WHERE organization_id = ? AND archived = 0 ORDER BY created_at, id");
  items.bind(1, organization_id);
  while (items.executeStep())
    k.catalog.push_back({items.getColumn(0).getString(), items.getColumn(1).getString(), items.getColumn(2).getString(),
                         items.getColumn(3).getString(), items.getColumn(4).getInt64()});
  SQLite::Statement clients(db,
                            "SELECT id, name FROM clients WHERE organization_id = ? AND archived = 0 "
                            "ORDER BY name, id");
  clients.bind(1, organization_id);
  while (clients.executeStep())
    k.clients.push_back({clients.getColumn(0).getString(), clients.getColumn(1).getString()});
  return k;
}
}  // namespace

Dictation::Dictation(Services& services, std::shared_ptr<Quotes> quotes, std::shared_ptr<Transcriber> transcriber,
                     SuggestionUse use_suggestion)
    : s_(services),
      quotes_(std::move(quotes)),
      transcriber_(std::move(transcriber)),
      use_suggestion_(std::move(use_suggestion)) {}

void Dictation::check_available(const std::string& organization_id) {
  if (!transcriber_->is_on(organization_id)) throw Failure(FailureKind::Unavailable, "DICTEE_INDISPONIBLE");
  const auto now = s_.clock.now();
  s_.store.read([&](Db& db) {
    // Compares what is already spent, without the cost of the dictation about to start: at 49,999
    // an audio still goes through and brings the total to 50,009.
    if (spent_in(db, organization_id, budget_month(db, organization_id, now)) >= kMonthlyCapCentimes)
      throw Failure(FailureKind::TooMany, "DICTEE_EN_PAUSE", nullptr, seconds_to_next_month(db, organization_id, now));
  });
}

json Dictation::from_text(const std::string& organization_id, const std::string& text,
                          const std::optional<std::string>& suggestion_id) {
  check_available(organization_id);
  return draft(organization_id, text, dictation_limits::kTextCentimes, suggestion_id);
}

json Dictation::from_audio(const std::string& organization_id, std::string_view bytes, std::int64_t seconds,
                           const std::optional<std::string>& suggestion_id) {
  const auto media = report_media_of(bytes);
  if (!media || !is_audio(*media)) throw Failure(FailureKind::UnsupportedType, "PAS_UN_AUDIO");
  // The length is checked twice because the announced seconds come from the caller. When the
  // container tells no duration, the seconds alone decide; exactly 300 is accepted.
  const auto announced = container_duration_ms(*media, bytes);
  if (seconds > dictation_limits::kMaxAudioSeconds ||
      (announced && *announced > dictation_limits::kMaxAudioSeconds * 1000))
    throw Failure(FailureKind::Unprocessable, "TROP_LONG");
  check_available(organization_id);
  // Takes the text off the queue, so it comes after the checks: a refused recording must not use
  // up an entry.
  const auto text = transcriber_->next_text(organization_id);
  if (!text) throw Failure(FailureKind::Unavailable, "DICTEE_INDISPONIBLE");
  return draft(organization_id, *text, dictation_limits::kAudioCentimes, suggestion_id);
}

json Dictation::draft(const std::string& organization_id, const std::string& text, std::int64_t centimes,
                      const std::optional<std::string>& suggestion_id) {
  const auto known = s_.store.read([&](Db& db) { return known_of(db, organization_id); });
  const auto order = understand_order(text, known.catalog, known.clients);
  if (!order) throw Failure(FailureKind::Unprocessable, "DICTEE_INCOMPRISE");

  QuoteSyncBody body;
  body.input.client_id = order->client_id;
  for (const auto& l : order->lines)
    body.input.lines.push_back({l.catalog_item_id, l.label, l.unit, l.qty_milli, l.unit_price_cents, l.vat_category});
  // One instant serves for the draft's date, the month charged and the suggestion, so they agree
  // even when the month turns meanwhile.
  const auto now = s_.clock.now();
  body.edited_at = format_instant(now);
  body.local_draft_id = new_id();
  const auto quote = quotes_->create(organization_id, body);

  // The charge and the suggestion are written together, after the quote exists. An empty
  // `use_suggestion_` is skipped, as calling it would throw.
  s_.store.write([&](Db& db) {
    spend(db, organization_id, budget_month(db, organization_id, now), centimes);
    if (suggestion_id && use_suggestion_) use_suggestion_(db, organization_id, *suggestion_id, now);
  });
  return {{"quoteId", quote["id"]},
          {"heard", order->heard},
          {"unmatchedLines", order->unmatched_lines},
          {"clientHeard", order->client_heard ? json(*order->client_heard) : json(nullptr)}};
}

}  // namespace pelmar
