#pragma once
// Runs a helper program on some input and collects what it writes, within a deadline and
// an output size: past either, it and whatever it started are killed. For readers of
// outside files whose library cannot be stopped from inside (pdf_text_apart.h).
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmar {

struct ProcessRun {
  enum class Outcome {
    Exited,         // ended by itself; `exit_code` says how
    Killed,         // ended by a signal it raised or received (a limit of its own, a crash)
    TimedOut,       // still running at the deadline
    TooMuchOutput,  // wrote more than allowed
    NotStarted,     // the program could not be run
  };
  Outcome outcome = Outcome::NotStarted;
  int exit_code = -1;
  std::string output;

  bool succeeded() const { return outcome == Outcome::Exited && exit_code == 0; }
};

// `command` is the program's path and its arguments. It gets `input` on its standard input
// and shares this process's standard error; no other descriptor, no blocked or ignored
// signal is handed down.
ProcessRun run_bounded(const std::vector<std::string>& command, std::string_view input, std::size_t max_output,
                       std::chrono::milliseconds deadline);

}  // namespace pelmar
