/*
 * Returns the key held in a file, creating the file first when the path does not exist. The key is
 * always read back from the final path, so a process that lost the race to create it returns the
 * winner's key, not its own.
 */
#include "common/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "common/ids.h"

namespace pelmar {

namespace {
constexpr size_t kKeyBytes = 32;

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal may interrupt the write before any byte is taken; the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return ::fsync(fd) == 0;
}

// Written aside, then linked into place: a crash leaves no half key, and of two services
// starting together on one folder the first key stays.
void create_key(const std::filesystem::path& path) {
  // The process number keeps two starting services off each other's partial file; a leftover of
  // the same name is removed first, since O_EXCL refuses an existing file.
  const auto partial = path.string() + "." + std::to_string(::getpid()) + ".part";
  ::unlink(partial.c_str());
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write the key file " + path.string());
  const bool written = write_all(fd, new_key_bytes());
  ::close(fd);
  // Unlike a rename, link never replaces an existing file: EEXIST means another key is in place
  // and counts as success.
  const bool linked = written && (::link(partial.c_str(), path.c_str()) == 0 || errno == EEXIST);
  ::unlink(partial.c_str());
  if (!linked) throw std::runtime_error("cannot write the key file " + path.string());
  // Syncing the folder makes the new name itself survive a crash.
  if (const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}
}  // namespace

std::string load_or_create_key_file(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) create_key(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the key file " + path.string());
  std::string key((std::istreambuf_iterator<char>(in)), {});
  if (key.size() != kKeyBytes) throw std::runtime_error("the key file " + path.string() + " does not hold a key");
  return key;
}

}  // namespace pelmar
