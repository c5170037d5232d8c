// Helper programs run within their bounds: what they write comes back, and past the
// deadline or the output size they are ended, whatever they do.
#include "common/bounded_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

using namespace pelmar;
using namespace std::chrono_literals;
using Outcome = ProcessRun::Outcome;

TEST(BoundedProcess, EndsEveryRunWithinItsBounds) {
  const std::string megabyte(1 << 20, 'x');
  struct {
    const char* what;
    std::vector<std::string> command;
    std::string input;
    Outcome outcome;
    int exit_code;
    std::string output;
  } cases[] = {
      // More than a pipe holds both ways: writing and reading must go together.
      {"echoes a large input", {"/bin/cat"}, megabyte, Outcome::Exited, 0, megabyte},
      {"answers before reading all", {"/bin/sh", "-c", "echo ok"}, megabyte, Outcome::Exited, 0, "ok\n"},
      {"fails", {"/bin/sh", "-c", "exit 3"}, "", Outcome::Exited, 3, ""},
      {"dies of a signal", {"/bin/sh", "-c", "kill -9 $$"}, "", Outcome::Killed, -1, ""},
      {"never ends", {"/bin/sleep", "30"}, "", Outcome::TimedOut, -1, ""},
      {"closes its output and goes on", {"/bin/sh", "-c", "exec >&-; sleep 30"}, "", Outcome::TimedOut, -1, ""},
      {"writes without end", {"/usr/bin/yes"}, "", Outcome::TooMuchOutput, -1, ""},
      {"is not there", {"/nonexistent/program"}, "", Outcome::NotStarted, -1, ""},
  };
  for (const auto& c : cases) {
    const auto run = run_bounded(c.command, c.input, 2 << 20, 300ms);
    EXPECT_EQ(run.outcome, c.outcome) << c.what;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(run.output, c.output) << c.what;
  }
}

TEST(BoundedProcess, HandsDownNoDescriptorAndNoSignalSetting) {
  // As in the service: stop signals blocked, SIGPIPE ignored, a descriptor left open on exec.
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &blocked, &before);
  const auto previous = signal(SIGPIPE, SIG_IGN);
  const int open_fd = open("/dev/null", O_RDONLY);

  const auto fds = run_bounded({"/bin/ls", "/proc/self/fd"}, "", 4096, 5s);
  const auto signals = run_bounded({"/bin/grep", "-E", "^Sig(Blk|Ign)", "/proc/self/status"}, "", 4096, 5s);

  close(open_fd);
  signal(SIGPIPE, previous);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_EQ(fds.output, "0\n1\n2\n3\n");  // 3 is the listing's own
  unsigned long long blocked_mask = 1, ignored_mask = 0;
  ASSERT_EQ(std::sscanf(signals.output.c_str(), "SigBlk: %llx SigIgn: %llx", &blocked_mask, &ignored_mask), 2);
  EXPECT_EQ(blocked_mask, 0u);
  EXPECT_EQ(ignored_mask & (1ull << (SIGPIPE - 1)), 0u) << signals.output;
}
