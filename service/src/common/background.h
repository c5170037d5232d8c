#pragma once
// Work done after the answer, one job at a time in the order given: what must not make
// an answer slower for some callers than for others (the mail of a sign-in code, which
// only an address with an account gets). Jobs still queued are run before the service ends.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace pelmar {

class Background {
 public:
  Background();
  // Runs what is still queued, then ends.
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  void post(std::function<void()> job);

  // While one lives on a thread, jobs posted from that thread wait for its end: the HTTP layer
  // holds one while it answers, so their work starts only once the answer has left.
  class Held {
   public:
    Held();
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    friend class Background;
    std::vector<std::pair<Background*, std::function<void()>>> jobs_;
    Held* outer_;
  };
  // Returns once every job posted before the call has run (for the test hooks that read its results).
  // Jobs still held by an answer being written count too.
  void wait_idle();

 private:
  void run();
  void enqueue(std::function<void()> job, bool was_held);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  size_t held_ = 0;
  bool busy_ = false;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace pelmar
