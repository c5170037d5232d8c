#include "common/bounded_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace pelmar {

namespace {
using Clock = std::chrono::steady_clock;

// Closes on scope exit; -1 means nothing to close.
struct Fd {
  int fd = -1;
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

bool make_pipe(Fd& read_end, Fd& write_end) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  read_end.fd = fds[0];
  write_end.fd = fds[1];
  return true;
}

// A write to a child that stopped reading fails with EPIPE instead of raising SIGPIPE,
// which would end this process where it is not ignored.
ssize_t write_quietly(int fd, std::string_view data) {
  sigset_t pipe_signal, before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  const auto n = write(fd, data.data(), data.size());
  if (n < 0 && errno == EPIPE) {
    const timespec now{};
    sigtimedwait(&pipe_signal, nullptr, &now);
    errno = EPIPE;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return n;
}

pid_t spawn(const std::vector<std::string>& command, int child_in, int child_out) {
  if (command.empty()) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, child_in, 0);
  posix_spawn_file_actions_adddup2(&actions, child_out, 1);
  // Sockets and the database stay with the service even where they were opened without O_CLOEXEC.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // The service blocks its stop signals and ignores SIGPIPE; the child starts from the defaults.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // A group of its own, so that ending it ends whatever it started too.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return pid;
}
}  // namespace

ProcessRun run_bounded(const std::vector<std::string>& command, std::string_view input, std::size_t max_output,
                       std::chrono::milliseconds deadline) {
  ProcessRun run;
  Fd in_read, in_write, out_read, out_write;
  if (!make_pipe(in_read, in_write) || !make_pipe(out_read, out_write)) return run;
  const pid_t pid = spawn(command, in_read.fd, out_write.fd);
  if (pid < 0) return run;
  in_read.reset();
  out_write.reset();
  fcntl(in_write.fd, F_SETFL, O_NONBLOCK);
  fcntl(out_read.fd, F_SETFL, O_NONBLOCK);
  // Readable once the child has ended, so that one that closes its output and goes on is still bounded.
  Fd ended;
  // Through syscall(): this C library's header declares pidfd_open without C linkage.
  ended.fd = int(syscall(SYS_pidfd_open, pid, 0));

  const auto end = Clock::now() + deadline;
  std::size_t written = 0;
  if (input.empty()) in_write.reset();
  run.outcome = ProcessRun::Outcome::Exited;
  char buffer[65536];
  // Writing and reading together: a child that answers before it has read everything must not block us.
  while (out_read.fd >= 0 || ended.fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) {
      run.outcome = ProcessRun::Outcome::TimedOut;
      break;
    }
    pollfd fds[3] = {{out_read.fd, POLLIN, 0}, {in_write.fd, POLLOUT, 0}, {ended.fd, POLLIN, 0}};
    if (poll(fds, 3, int(std::min<long long>(left, 1000))) < 0 && errno != EINTR) {
      run.outcome = ProcessRun::Outcome::Killed;
      break;
    }
    if (fds[2].revents) ended.reset();
    if (fds[1].revents) {
      const auto n = write_quietly(in_write.fd, input.substr(written));
      if (n > 0) written += std::size_t(n);
      // A child that stopped reading (done, or refusing a large file) gets no more.
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) in_write.reset();
    }
    if (fds[0].revents) {
      const auto n = read(out_read.fd, buffer, sizeof buffer);
      if (n > 0) {
        run.output.append(buffer, std::size_t(n));
        if (run.output.size() > max_output) {
          run.outcome = ProcessRun::Outcome::TooMuchOutput;
          break;
        }
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        out_read.reset();
      }
    }
  }
  if (run.outcome != ProcessRun::Outcome::Exited) {
    kill(-pid, SIGKILL);
    run.output.clear();
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (run.outcome == ProcessRun::Outcome::Exited) {
    if (WIFEXITED(status)) {
      run.exit_code = WEXITSTATUS(status);
    } else {
      run.outcome = ProcessRun::Outcome::Killed;
      run.output.clear();
    }
  }
  return run;
}

}  // namespace pelmar
