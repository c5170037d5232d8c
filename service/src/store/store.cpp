#include "store/store.h"

#include <sqlite3.h>

#include "store/migrations.h"

namespace pelmar {

namespace {
// SQLite counts memory under one process-wide mutex by default; with many
// request threads that mutex becomes the bottleneck, and nothing reads the counts.
void configure_sqlite_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_initialize();
  });
}
}  // namespace

Store::Store(const std::string& path, size_t connections) : path_(path) {
  configure_sqlite_once();
  auto first = open_connection();
  migrate(*first);
  idle_.push_back(std::move(first));
  for (size_t i = 1; i < connections; ++i) idle_.push_back(open_connection());
}

Store::~Store() {
  std::lock_guard lock(mutex_);
  // The last connection to close checkpoints the write-ahead log into the main file.
  idle_.clear();
}

std::unique_ptr<Db> Store::open_connection() const {
  // Each connection serves one request at a time (the pool hands it out), so it needs no mutex of its own.
  auto db = std::make_unique<Db>(path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
  db->setBusyTimeout(10000);
  db->exec("PRAGMA journal_mode = WAL");
  db->exec("PRAGMA synchronous = FULL");
  db->exec("PRAGMA foreign_keys = ON");
  return db;
}

void Store::add_before_commit(std::function<void(Db&)> step) { before_commit_.push_back(std::move(step)); }

void Store::commit(Db& db) {
  for (const auto& step : before_commit_) step(db);
  db.exec("COMMIT");
}

Store::Lease::Lease(Store& s) : store(s) {
  std::unique_lock lock(s.mutex_);
  s.available_.wait(lock, [&] { return !s.idle_.empty(); });
  db = std::move(s.idle_.back());
  s.idle_.pop_back();
}

Store::Lease::~Lease() {
  {
    std::lock_guard lock(store.mutex_);
    store.idle_.push_back(std::move(db));
  }
  store.available_.notify_one();
}

}  // namespace pelmar
