#pragma once
// The service's SQLite database: a small pool of connections in WAL mode, so
// reads run side by side while writes take the database's one write lock.
// Every statement binds its values; none is assembled from input.
#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

using Db = SQLite::Database;

// Statements of many values bind them in order with SQLite::bind(q, a, b, …).

// Binds an optional value, or NULL when it is absent.
template <class T>
void bind_optional(SQLite::Statement& q, int index, const std::optional<T>& value) {
  if (value) q.bind(index, *value);
  else q.bind(index);
}

// A text column read in place, valid until the statement steps again: no copy for what is only
// written out (the lists).
inline std::string_view column_text(const SQLite::Column& c) { return {c.getText(), size_t(c.getBytes())}; }
inline std::optional<std::string_view> column_text_or_null(const SQLite::Column& c) {
  if (c.isNull()) return std::nullopt;
  return column_text(c);
}

class Store {
 public:
  // Opens (creating when needed) the database file and brings its schema up to date.
  Store(const std::string& path, size_t connections);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  template <class F>
  auto read(F&& f) {
    Lease lease(*this);
    return f(*lease.db);
  }

  // Runs `f` in one immediate transaction, then the steps kept before commit: committed when
  // they return, rolled back when one throws.
  template <class F>
  auto write(F&& f) {
    Lease lease(*this);
    lease.db->exec("BEGIN IMMEDIATE");
    try {
      if constexpr (std::is_void_v<decltype(f(*lease.db))>) {
        f(*lease.db);
        commit(*lease.db);
      } else {
        auto result = f(*lease.db);
        commit(*lease.db);
        return result;
      }
    } catch (...) {
      try {
        lease.db->exec("ROLLBACK");
      } catch (...) {
      }
      throw;
    }
  }

  // A step every write runs last, inside its transaction: an area bringing up to date what it
  // derives from rows any area may change (the triggers of the schema mark them). Added while
  // the service is put together, before it serves; the steps run in the order they were added.
  void add_before_commit(std::function<void(Db&)> step);

 private:
  void commit(Db& db);

  struct Lease {
    explicit Lease(Store& s);
    ~Lease();
    Store& store;
    std::unique_ptr<Db> db;
  };
  std::unique_ptr<Db> open_connection() const;

  std::string path_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Db>> idle_;
  std::vector<std::function<void(Db&)>> before_commit_;
};

}  // namespace pelmar
