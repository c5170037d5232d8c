#pragma once
// Work the service does by itself every so often (opinions waiting, reminders and erasures due),
// on a thread of its own that ends with the owner. What is due is read from the database each
// time, so nothing scheduled is lost across a restart.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pelmar {

class Periodic {
 public:
  Periodic(std::chrono::milliseconds period, std::function<void()> work);
  // Waits for the run under way, if any.
  ~Periodic();
  Periodic(const Periodic&) = delete;
  Periodic& operator=(const Periodic&) = delete;

 private:
  void loop();
  std::chrono::milliseconds period_;
  std::function<void()> work_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace pelmar
