/*
 * Serves reads from the connection's buffer first and then from the socket, and writes answers
 * straight to the socket. Socket calls never block by themselves: when one would, wait_for polls
 * until the socket is ready, the deadline passes or the shared cutoff is reached. Reads have a
 * fixed deadline given at construction, while the write deadline starts with the first write.
 */
#include "http/connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pelmar {

namespace {
// Waits are cut in slices, so a cutoff brought forward meanwhile is noticed.
constexpr std::chrono::milliseconds kSlice{100};
}  // namespace

bool ConnectionStream::wait_for(short events, SteadyTime deadline) const {
  for (;;) {
    const auto end = std::min(deadline, cutoff_.get());
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return false;
    // The cast truncates, so the extra millisecond keeps a remainder such as 0.4 ms from becoming
    // a zero timeout and a busy loop.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now) + std::chrono::milliseconds(1);
    pollfd p{c_.fd, events, 0};
    const int n = ::poll(&p, 1, int(std::min(left, kSlice).count()));
    // A hang-up or error also counts as ready, so the next recv or send reports it instead of the
    // wait running out.
    if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    if (n < 0 && errno != EINTR) return false;
  }
}

bool ConnectionStream::is_readable() const { return position_ < c_.buffer.size() || wait_for(POLLIN, read_deadline_); }

bool ConnectionStream::is_writable() const {
  // Before the first write there is no deadline yet, so the full limit is counted from now without
  // being stored.
  return wait_for(POLLOUT, write_deadline_.value_or(std::chrono::steady_clock::now() + write_limit_));
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  if (position_ < c_.buffer.size()) {
    const size_t n = std::min(size, c_.buffer.size() - position_);
    std::memcpy(ptr, c_.buffer.data() + position_, n);
    position_ += n;
    return ssize_t(n);
  }
  // Only a request the front handed over before its body (one refused from its headers) gets here.
  for (;;) {
    const ssize_t n = ::recv(c_.fd, ptr, size, MSG_DONTWAIT);
    if (n >= 0) {
      // Position and buffer grow together, so the next read does not return these bytes again and
      // consumed() counts them.
      position_ += size_t(n);
      c_.buffer.append(ptr, size_t(n));
      return n;
    }
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait_for(POLLIN, read_deadline_)) return -1;
  }
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  // Set once and kept for all later writes, so a client that reads slowly cannot extend it piece
  // by piece.
  if (!write_deadline_) write_deadline_ = std::chrono::steady_clock::now() + write_limit_;
  for (;;) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE could end the
    // process. The count returned may be less than `size`.
    const ssize_t n = ::send(c_.fd, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait_for(POLLOUT, *write_deadline_)) return -1;
  }
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  ip = c_.remote_ip;
  port = c_.remote_port;
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  ip = c_.local_ip;
  port = c_.local_port;
}

}  // namespace pelmar
