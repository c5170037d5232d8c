/*
 * Runs posted jobs one after another on a thread of its own. `post` queues a job at once or, while
 * a Held lives on the calling thread, leaves it with that Held, whose destructor queues it. The
 * mutex guards the queue, the held count and both flags; the worker and `wait_idle` share one
 * condition variable, hence notify_all.
 */
#include "common/background.h"

#include <exception>

#include "common/log.h"

namespace pelmar {

namespace {
thread_local Background::Held* held_here = nullptr;
}  // namespace

Background::Held::Held() : outer_(held_here) { held_here = this; }

Background::Held::~Held() {
  // Jobs of an inner Held are queued when it ends, even if an outer one still lives.
  held_here = outer_;
  for (auto& [background, job] : jobs_) background->enqueue(std::move(job), true);
}

Background::Background() : thread_([this] { run(); }) {}

Background::~Background() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Background::post(std::function<void()> job) {
  if (held_here) {
    {
      std::lock_guard lock(mutex_);
      ++held_;
    }
    held_here->jobs_.emplace_back(this, std::move(job));
    return;
  }
  enqueue(std::move(job), false);
}

void Background::enqueue(std::function<void()> job, bool was_held) {
  {
    std::lock_guard lock(mutex_);
    // The count drops under the same lock that queues the job, so `wait_idle` cannot catch it in
    // between.
    if (was_held) --held_;
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void Background::wait_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.empty() && held_ == 0 && !busy_; });
}

void Background::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !jobs_.empty() || ending_; });
      // Ending counts only once the queue is empty.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
    }
    try {
      job();
    } catch (const std::exception& e) {
      // The caller has had its answer already; what failed is only said in the log.
      log_line(std::string("work after an answer failed: ") + e.what());
    }
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    changed_.notify_all();
  }
}

}  // namespace pelmar
