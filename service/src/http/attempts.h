#pragma once
// Caps on attempts (code requests, wrong codes) per key over a window.
// Keys are stored hashed: an address or a peer never lands in the database as such.
#include <chrono>
#include <string>

#include "common/clock.h"
#include "store/store.h"

namespace pelmar {

class AttemptCap {
 public:
  AttemptCap(std::string scope, int max, std::chrono::milliseconds window)
      : scope_(std::move(scope)), max_(max), window_(window) {}

  // Seconds until the key may try again; 0 when it may try now.
  long wait_seconds(Db& db, const std::string& key, TimePoint now) const;
  // Counts one attempt against the key.
  void count(Db& db, const std::string& key, TimePoint now) const;
  void clear(Db& db, const std::string& key) const;

 private:
  std::string scope_;
  int max_;
  std::chrono::milliseconds window_;
};

}  // namespace pelmar
