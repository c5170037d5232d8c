/*
 * Runs the work on its own thread, first after one full period, until the destructor wakes it to
 * stop.
 */
#include "common/periodic.h"

#include "common/log.h"

namespace pelmar {

// thread_ is declared last, so the loop starts once the other members are built.
Periodic::Periodic(std::chrono::milliseconds period, std::function<void()> work)
    : period_(period), work_(std::move(work)), thread_([this] { loop(); }) {}

Periodic::~Periodic() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Periodic::loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, period_, [this] { return stopping_; });
    if (stopping_) break;
    // Unlocked while working, so the destructor can set stopping_ meanwhile.
    lock.unlock();
    try {
      work_();
    } catch (const std::exception& e) {
      log_line(std::string("periodic work: ") + e.what());
    }
    lock.lock();
  }
}

}  // namespace pelmar
