#include "http/front.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "common/log.h"
#include "http/refusal.h"

namespace pelmar {

namespace {
using namespace front_limits;
using Steady = std::chrono::steady_clock;

// Kept-alive requests per connection, as the answers' Keep-Alive header announces.
constexpr size_t kRequestsPerConnection = 1000;
constexpr auto kLinger = 1s;  // a refused connection is read and dropped this long, so the refusal arrives
constexpr auto kTick = 100ms;
constexpr auto kFollowUp = 1ms;  // how long a worker waits for the next request on its connection

void address_of(const sockaddr_storage& a, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

void close_quietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}
}  // namespace

Front::Front(FrontHandlers handlers) : handlers_(std::move(handlers)) {}

Front::~Front() {
  for (auto& [fd, c] : watched_) ::close(c->fd);
  for (auto& c : returned_) ::close(c->fd);
  close_quietly(listen_fd_);
  close_quietly(epoll_fd_);
  close_quietly(wake_fd_);
}

bool Front::bind(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  for (auto* a = found; a && listen_fd_ < 0; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // SO_REUSEADDR only: SO_REUSEPORT would let a second service share a busy port instead of failing.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) listen_fd_ = fd;
    else ::close(fd);
  }
  freeaddrinfo(found);
  if (listen_fd_ < 0) return false;
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&bound), &length);
  std::string ip;
  address_of(bound, ip, port_);

  epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  for (int fd : {listen_fd_, wake_fd_}) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = fd;
    epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &e);
  }
  return true;
}

void Front::run() {
  for (size_t i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { work(); });
  epoll_event events[256];
  auto last_scan = Steady::now();
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    const int n = epoll_wait(epoll_fd_, events, 256, int(std::chrono::milliseconds(kTick).count()));
    if (n < 0 && errno != EINTR) {
      log_line("connection watcher failed; stopping");
      stop();
      break;
    }
    for (int i = 0; i < n; ++i) {
      const int fd = events[i].data.fd;
      if (fd == listen_fd_) {
        accept_all();
      } else if (fd == wake_fd_) {
        uint64_t count;
        while (::read(wake_fd_, &count, sizeof count) > 0) {
        }
        take_back_returned();
      } else if (auto it = watched_.find(fd); it != watched_.end()) {
        auto c = std::move(it->second);
        watched_.erase(it);
        receive(std::move(c));
      }
    }
    const auto now = Steady::now();
    if (now - last_scan >= kTick) {
      expire(now);
      last_scan = now;
    }
  }
  // Stopping: unfinished and idle connections are dropped at once; the workers finish what they hold.
  close_quietly(listen_fd_);
  while (!watched_.empty()) {
    auto c = std::move(watched_.begin()->second);
    watched_.erase(watched_.begin());
    drop(std::move(c));
  }
  for (auto& t : workers_) t.join();
  workers_.clear();
  std::lock_guard lock(mutex_);
  for (auto& c : returned_) drop(std::move(c));
  returned_.clear();
}

void Front::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  cutoff_.set(Steady::now() + kStopGrace);
  work_ready_.notify_all();
  wake();
}

void Front::wake() {
  const uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(wake_fd_, &one, sizeof one);
}

void Front::accept_all() {
  for (;;) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int fd = accept4(listen_fd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: stop listening a moment instead of spinning on the waiting connection.
        epoll_event e{};
        e.data.fd = listen_fd_;
        epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, listen_fd_, &e);
        accepting_paused_ = true;
        accepting_again_ = Steady::now() + kTick;
      }
      return;
    }
    if (open_.load() >= kConnections) {
      ::close(fd);
      continue;
    }
    ++open_;
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    address_of(peer, c->remote_ip, c->remote_port);
    sockaddr_storage local{};
    length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    address_of(local, c->local_ip, c->local_port);
    c->waiting_since = Steady::now();
    watch(*c);
    watched_[fd] = std::move(c);
  }
}

void Front::watch(Connection& c) {
  if (c.polled) return;
  epoll_event e{};
  e.events = EPOLLIN | EPOLLRDHUP;
  e.data.fd = c.fd;
  epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, c.fd, &e);
  c.polled = true;
}

void Front::receive(ConnectionPtr c) {
  // Never more than one head, or the request's body and one more head, is held.
  const size_t cap = (c->request_bytes ? c->request_bytes : 0) + kHeadBytes + 1;
  bool ended = false;
  char chunk[16384];
  while (c->buffer.size() < cap || c->closing) {
    const size_t room = c->closing ? sizeof chunk : std::min(sizeof chunk, cap - c->buffer.size());
    const ssize_t n = ::recv(c->fd, chunk, room, 0);
    if (n > 0) {
      if (!c->closing) c->buffer.append(chunk, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    ended = true;  // end of stream, or the connection broke
    break;
  }
  if (c->closing) {
    if (ended) drop(std::move(c));
    else watched_[c->fd] = std::move(c);
    return;
  }
  advance(std::move(c), ended);
}

void Front::advance(ConnectionPtr c, bool ended) {
  const auto now = Steady::now();
  if (!c->head) {
    c->head = find_request_head(c->buffer);
    if (!c->head || c->head->length > kHeadBytes) {
      if (c->head || c->buffer.size() > kHeadBytes)
        return refuse(std::move(c), 431, "Request Header Fields Too Large", "TROP_GROS");
      if (!ended) {
        watched_[c->fd] = std::move(c);
        return;
      }
      if (c->buffer.empty()) return drop(std::move(c));
      return refuse(std::move(c), 400, "Bad Request", "INVALIDE", unreadable_request("requête incomplète"));
    }
    auto& head = *c->head;
    // The front answers an expectation itself (below), so the library never writes a second one.
    const bool expects_continue = head.expect_bytes > 0;
    drop_expect_line(c->buffer, head);
    c->request_bytes = head.length;
    c->deadline = now + kBodyGrace;
    // A body of unknown or unannounced length, or one its route refuses, is never buffered: the
    // library answers from the headers alone and the connection closes after.
    if (head.chunked || head.unreadable_length) return hand_over(std::move(c), true);
    if (head.content_length && *head.content_length > 0) {
      const auto length = size_t(*head.content_length);
      const auto limit = handlers_.body_limit(head.method, head.path);
      if (!limit || length > *limit) return hand_over(std::move(c), true);
      if (buffered_bodies_ + length > kBufferedBodies)
        return refuse(std::move(c), 503, "Service Unavailable", "INDISPONIBLE");
      c->reserved = length;
      buffered_bodies_ += length;
      c->request_bytes += length;
      c->deadline = now + kBodyGrace + std::chrono::seconds(length / kBodyBytesPerSecond);
      if (expects_continue) {
        static const std::string go_on = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] auto sent = ::send(c->fd, go_on.data(), go_on.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
    }
  }
  if (c->buffer.size() >= c->request_bytes) return hand_over(std::move(c), ended);
  if (ended) return refuse(std::move(c), 400, "Bad Request", "INVALIDE", unreadable_request("requête incomplète"));
  watched_[c->fd] = std::move(c);
}

void Front::expire(SteadyTime now) {
  if (accepting_paused_ && now >= accepting_again_) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = listen_fd_;
    epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, listen_fd_, &e);
    accepting_paused_ = false;
  }
  std::vector<int> late;
  for (const auto& [fd, c] : watched_) {
    const bool idle = c->buffer.empty() && !c->head;
    const auto end = c->closing ? c->deadline
                     : idle     ? c->waiting_since + kIdle
                     : c->head  ? c->deadline
                                : c->waiting_since + kHead;
    if (now >= end) late.push_back(fd);
  }
  for (int fd : late) {
    auto it = watched_.find(fd);
    auto c = std::move(it->second);
    watched_.erase(it);
    if (c->closing || (c->buffer.empty() && !c->head)) drop(std::move(c));
    else refuse(std::move(c), 408, "Request Timeout", "INVALIDE", unreadable_request("requête trop lente"));
  }
}

void Front::refuse(ConnectionPtr c, int status, const char* reason, const std::string& code,
                   const nlohmann::json& issues) {
  log_line((c->head ? c->head->method + " " + c->head->path : std::string("-")) + " " + std::to_string(status));
  const auto answer = refusal_answer(status, reason, code, issues);
  [[maybe_unused]] auto sent = ::send(c->fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  // Closing with unread bytes would reset the connection and could destroy the refusal on its
  // way: the sending side is closed, and what still arrives is read and dropped for a moment.
  ::shutdown(c->fd, SHUT_WR);
  buffered_bodies_ -= c->reserved;
  c->reserved = 0;
  c->buffer.clear();
  c->closing = true;
  c->deadline = Steady::now() + kLinger;
  watch(*c);
  watched_[c->fd] = std::move(c);
}

void Front::drop(ConnectionPtr c) {
  buffered_bodies_ -= c->reserved;
  ::close(c->fd);  // also takes it out of the watcher
  --open_;
}

void Front::hand_over(ConnectionPtr c, bool close_after) {
  if (c->polled) {
    epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, c->fd, nullptr);
    c->polled = false;
  }
  // The worker's request is bounded by its route; the budget counts only what waits here.
  buffered_bodies_ -= c->reserved;
  c->reserved = 0;
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(c), close_after});
  }
  work_ready_.notify_one();
}

void Front::take_back_returned() {
  std::vector<ConnectionPtr> back;
  {
    std::lock_guard lock(mutex_);
    back.swap(returned_);
  }
  for (auto& c : back) {
    watch(*c);
    advance(std::move(c), false);  // a pipelined request may already be there
  }
}

void Front::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    serve(std::move(job));
  }
}

void Front::serve(Job job) {
  auto& c = *job.connection;
  bool close_after = job.close_after;
  for (;;) {
    close_after = close_after || ++c.served >= kRequestsPerConnection;
    {
      std::lock_guard lock(mutex_);
      close_after = close_after || stopping_;
    }
    ConnectionStream stream(c, c.deadline, kWrite, cutoff_);
    bool client_closes = false;
    bool ok = false;
    try {
      ok = handlers_.serve(stream, close_after, client_closes);
    } catch (const std::exception&) {
      log_line("unexpected failure while answering; connection closed");  // the worker goes on
    }
    if (!ok || close_after || client_closes || stream.consumed() > c.request_bytes) break;
    // A body the library did not need to read is skipped with its request.
    c.buffer.erase(0, c.request_bytes);
    c.head.reset();
    c.request_bytes = 0;
    c.waiting_since = Steady::now();
    if (next_request_follows(c)) continue;
    std::unique_lock lock(mutex_);
    if (stopping_) break;
    returned_.push_back(std::move(job.connection));
    lock.unlock();
    wake();
    return;
  }
  ::close(c.fd);
  --open_;
}

bool Front::next_request_follows(Connection& c) {
  // Most clients send their next request as soon as they have the answer. One that comes whole
  // within a moment, without a body, is served by the same worker instead of going round the
  // watcher; a worker waits no longer than that, so no client can hold it.
  const auto until = Steady::now() + kFollowUp;
  for (;;) {
    if (auto head = find_request_head(c.buffer)) {
      const bool plain = head->length <= kHeadBytes && !head->chunked && !head->unreadable_length &&
                         !head->expect_bytes && head->content_length.value_or(0) == 0;
      if (!plain) return false;
      c.head = head;
      c.request_bytes = head->length;
      c.deadline = Steady::now() + kBodyGrace;
      return true;
    }
    if (c.buffer.size() > kHeadBytes || Steady::now() >= until) return false;
    pollfd p{c.fd, POLLIN, 0};
    if (::poll(&p, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(kFollowUp).count())) <= 0) return false;
    char chunk[16384];
    const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n <= 0) return false;  // the watcher sees the end of stream too
    c.buffer.append(chunk, size_t(n));
  }
}

}  // namespace pelmar
