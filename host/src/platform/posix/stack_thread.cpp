// The job thread with a sized stack, on POSIX threads.
#include "../../core/stack_thread.h"

#include <pthread.h>

#include <cstring>
#include <string>

namespace pelmar {
namespace {

void* run_job(void* arg) {
  (*static_cast<std::function<void()>*>(arg))();
  return nullptr;
}

}  // namespace

std::optional<Error> run_with_stack(std::size_t stack_size, std::function<void()> job) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, run_job, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return Error{std::strerror(rc)};
  pthread_join(thread, nullptr);
  return std::nullopt;
}

}  // namespace pelmar
