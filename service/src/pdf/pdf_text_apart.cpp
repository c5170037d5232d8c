/*
 * Gives a PDF to a separate reader process and turns what it writes back into lines of text. A
 * call first takes one of a few slots shared by the whole service, then runs the helper under a
 * deadline and an output bound. How the process ended decides the answer: lines after exit code 0,
 * Unavailable when no slot came free or it could not start, Unreadable otherwise.
 */
#include "pdf/pdf_text_apart.h"

#include <filesystem>
#include <semaphore>

#include "common/bounded_process.h"
#include "common/log.h"
#include "pdf/pdf_text.h"

namespace pelmar {

namespace {
using namespace std::chrono_literals;

// Each reading may take the memory its process is allowed: a few at once keep the sum bounded.
constexpr std::ptrdiff_t kReadersAtOnce = 4;
constexpr auto kDeadline = 10s;
constexpr auto kWaitForReader = 30s;

// Worked out on the first call and kept. If the link to the running executable cannot be read, the
// path is empty.
const std::string& helper_path() {
  static const std::string path = [] {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path() / "pelmar-pdf-text").string();
  }();
  return path;
}

// A break ends a line rather than starting another, so "a\nb\n" gives "a" and "b" with no empty
// line after them.
std::vector<std::string> split_lines(const std::string& output) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < output.size();) {
    const auto end = std::min(output.find('\n', at), output.size());
    lines.push_back(output.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}
}  // namespace

std::variant<std::vector<std::string>, PdfTextFailure> pdf_text_lines_apart(std::string_view pdf) {
  static std::counting_semaphore<kReadersAtOnce> readers(kReadersAtOnce);
  if (!readers.try_acquire_for(kWaitForReader)) return PdfTextFailure::Unavailable;
  // Gives the slot back on every way out from here, an exception included; a slot not returned
  // would leave one reader fewer until the service restarts.
  struct Release {
    ~Release() { readers.release(); }
  } release;
  // The lines and their breaks: the most a reader within its bounds can write.
  const auto run = run_bounded({helper_path()}, pdf, PdfTextBounds{}.bytes + PdfTextBounds{}.lines, kDeadline);
  switch (run.outcome) {
    case ProcessRun::Outcome::NotStarted:
      log_line("the PDF text reader could not be started");
      return PdfTextFailure::Unavailable;
    case ProcessRun::Outcome::Exited:
      // A PDF that shows no text also ends here, as an empty list and not as a failure.
      if (run.exit_code == 0) return split_lines(run.output);
      return PdfTextFailure::Unreadable;
    case ProcessRun::Outcome::Killed:
    case ProcessRun::Outcome::TimedOut:
    case ProcessRun::Outcome::TooMuchOutput: break;
  }
  log_line("an uploaded PDF was given up past the reader's bounds");
  return PdfTextFailure::Unreadable;
}

}  // namespace pelmar
