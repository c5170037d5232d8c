/*
 * Keeps the local platform's switches in memory; each method holds the one mutex for its whole
 * read or change, so concurrent requests see complete values.
 */
#include "einvoice/local_platform.h"

namespace pelmar {

bool LocalPlatform::down() const {
  std::lock_guard lock(mutex_);
  return down_;
}

void LocalPlatform::set_down(bool down) {
  std::lock_guard lock(mutex_);
  down_ = down;
}

// Reading and resetting under one lock uses an outcome up: after a set REFUSEE_PAR_PLATEFORME is
// taken, the next call gets ENVOYEE.
std::string LocalPlatform::take_answer_outcome() {
  std::lock_guard lock(mutex_);
  auto outcome = next_answer_.value_or("ENVOYEE");
  next_answer_.reset();
  return outcome;
}

void LocalPlatform::set_next_answer_outcome(std::string outcome) {
  std::lock_guard lock(mutex_);
  next_answer_ = std::move(outcome);
}

bool LocalPlatform::in_directory(const std::string& siren) const {
  std::lock_guard lock(mutex_);
  return !outside_directory_.count(siren);
}

void LocalPlatform::set_outside_directory(std::set<std::string> sirens) {
  std::lock_guard lock(mutex_);
  outside_directory_ = std::move(sirens);
}

}  // namespace pelmar
