/*
 * Keeps files on disk under the SHA-256 of their content, so equal contents share one file, and
 * counts their holders in the database. put writes the file and returns a Pending that shields it
 * from removal until a hold is recorded; release lowers the count, and remove_if_unheld deletes
 * what nobody holds. mutex_ guards the pending entries and keeps writing and removal apart.
 */
#include "files/file_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "common/digest.h"
#include "common/ids.h"

namespace pelmar {

namespace {
// Lower-case hex only, so a name that passes has no slash or dot and cannot lead out of the
// directory.
bool is_digest(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Writes beside the final name, syncs, then renames, so that the final name never shows a
// half-written file.
void write_file(const std::filesystem::path& path, std::string_view bytes) {
  const auto partial = path.string() + "." + new_id() + ".part";
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write a kept file");
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the bytes, and the loop carries on from there. Zero counts as
    // failure, or the loop might never end.
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(partial.c_str(), path.c_str()) != 0) {
    ::unlink(partial.c_str());
    throw std::runtime_error("cannot write a kept file");
  }
}
}  // namespace

FileStore::Pending::~Pending() {
  if (!store_) return;
  std::lock_guard lock(store_->mutex_);
  // Erasing by iterator removes a single entry; erasing by value would also drop those of other
  // puts of the same content.
  store_->pending_.erase(store_->pending_.find(sha256_));
}

FileStore::FileStore(std::filesystem::path dir) : dir_(std::move(dir)) { std::filesystem::create_directories(dir_); }

std::filesystem::path FileStore::path_of(const std::string& sha256) const {
  if (!is_digest(sha256)) throw std::logic_error("a kept file is named by its digest");
  return dir_ / sha256;
}

FileStore::Pending FileStore::put(std::string_view bytes) {
  const auto sha256 = sha256_hex(bytes);
  std::lock_guard lock(mutex_);
  const auto path = path_of(sha256);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) write_file(path, bytes);
  // Registered under the same lock as the existence test, so no removal can slip in between.
  pending_.insert(sha256);
  return Pending(*this, sha256);
}

void FileStore::hold(Db& db, const std::string& sha256) {
  SQLite::Statement q(db,
                      "INSERT INTO kept_files (sha256, holders) VALUES (?, 1) "
                      "ON CONFLICT (sha256) DO UPDATE SET holders = holders + 1");
  q.bind(1, sha256);
  q.exec();
}

// Stops at zero and leaves both row and file in place; remove_if_unheld clears them.
void FileStore::release(Db& db, const std::string& sha256) {
  SQLite::Statement q(db, "UPDATE kept_files SET holders = holders - 1 WHERE sha256 = ? AND holders > 0");
  q.bind(1, sha256);
  q.exec();
}

void FileStore::remove_if_unheld(Store& store, const std::string& sha256) {
  std::lock_guard lock(mutex_);
  if (pending_.count(sha256)) return;
  const bool held = store.write([&](Db& db) {
    SQLite::Statement q(db, "SELECT holders FROM kept_files WHERE sha256 = ?");
    q.bind(1, sha256);
    if (q.executeStep() && q.getColumn(0).getInt64() > 0) return true;
    SQLite::Statement d(db, "DELETE FROM kept_files WHERE sha256 = ?");
    d.bind(1, sha256);
    d.exec();
    return false;
  });
  if (!held) {
    // A failed removal is ignored: the file left behind has the right content for its name, and a
    // later put reuses it.
    std::error_code ec;
    std::filesystem::remove(path_of(sha256), ec);
  }
}

std::optional<std::string> FileStore::read(const std::string& sha256) const {
  std::ifstream in(path_of(sha256), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace pelmar
