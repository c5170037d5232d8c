#pragma once
// One client connection of the front, and the stream the HTTP library reads a
// buffered request from and writes its answer to, each way under a deadline.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "http/request_head.h"

namespace pelmar {

using SteadyTime = std::chrono::steady_clock::time_point;

struct Connection {
  int fd = -1;
  std::string remote_ip, local_ip;
  int remote_port = 0, local_port = 0;
  std::string buffer;  // received bytes not yet served
  // The request being received: since when it is awaited, its head once complete, its deadline.
  SteadyTime waiting_since;
  std::optional<RequestHead> head;
  SteadyTime deadline;
  size_t request_bytes = 0;  // head and body, once the head is known and its body will be buffered
  size_t reserved = 0;       // body bytes counted against the front's buffering budget
  size_t served = 0;         // requests answered on this connection
  bool polled = false;       // registered with the front's watcher
  bool closing = false;      // refused: what still comes in is read and dropped until the deadline
};

// A moment that can be brought forward from another thread (the end of stopping).
class Cutoff {
 public:
  SteadyTime get() const { return SteadyTime(SteadyTime::duration(at_.load())); }
  void set(SteadyTime t) { at_.store(t.time_since_epoch().count()); }

 private:
  std::atomic<SteadyTime::rep> at_{SteadyTime::max().time_since_epoch().count()};
};

class ConnectionStream : public httplib::Stream {
 public:
  // Reading past the buffered bytes waits on the socket until `read_deadline`; an answer must be
  // written within `write_limit` of its first byte, and never after `cutoff`.
  ConnectionStream(Connection& c, SteadyTime read_deadline, std::chrono::milliseconds write_limit, const Cutoff& cutoff)
      : c_(c), read_deadline_(read_deadline), write_limit_(write_limit), cutoff_(cutoff) {}

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return c_.fd; }

  // Bytes the library has read, buffered or not.
  size_t consumed() const { return position_; }

 private:
  bool wait_for(short events, SteadyTime deadline) const;

  Connection& c_;
  SteadyTime read_deadline_;
  std::chrono::milliseconds write_limit_;
  const Cutoff& cutoff_;
  size_t position_ = 0;
  std::optional<SteadyTime> write_deadline_;
};

}  // namespace pelmar
