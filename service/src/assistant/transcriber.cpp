/*
 * Plays back queued results, one queue per organisation, first in, first out. Entries join at the
 * back, hear and next_text take them from the front, and switching off leaves the queue as it is
 * for when it is on again. One mutex guards both containers in every method.
 */
#include "assistant/transcriber.h"

namespace pelmar {

Hearing Transcriber::hear(const std::string& organization_id) {
  std::lock_guard lock(mutex_);
  if (off_.count(organization_id)) return {"ECHEC", std::nullopt};
  auto& q = queued_[organization_id];
  if (q.empty()) return {"ECHEC", std::nullopt};
  Hearing h = std::move(q.front());
  q.pop_front();
  return h;
}

std::optional<std::string> Transcriber::next_text(const std::string& organization_id) {
  std::lock_guard lock(mutex_);
  if (off_.count(organization_id)) return std::nullopt;
  auto& q = queued_[organization_id];
  // An entry without a usable text stays at the front, where hear can still take it.
  if (q.empty() || q.front().status != "FAITE" || !q.front().text) return std::nullopt;
  auto text = std::move(*q.front().text);
  q.pop_front();
  return text;
}

void Transcriber::queue(const std::string& organization_id, Hearing hearing) {
  std::lock_guard lock(mutex_);
  queued_[organization_id].push_back(std::move(hearing));
}

void Transcriber::switch_on(const std::string& organization_id, bool on) {
  std::lock_guard lock(mutex_);
  if (on) off_.erase(organization_id);
  else off_.insert(organization_id);
}

bool Transcriber::is_on(const std::string& organization_id) {
  std::lock_guard lock(mutex_);
  return !off_.count(organization_id);
}

}  // namespace pelmar
