/*
 * Hands files to the helper program and turns its answers into the service's own types. Each
 * public function passes its arguments and bytes to run_helper, which waits for a free slot and
 * runs the process within bounds; answer_of then splits the output into a JSON line and the raw
 * bytes after it. A helper that could not run comes back as unavailable, while a failed run or a
 * senseless answer counts against the file. The helper_wire functions fix the JSON used on both
 * sides of the pipe, so writer and reader must change together.
 */
#include "files/file_helper.h"

#include <filesystem>
#include <semaphore>

#include "common/bounded_process.h"
#include "common/log.h"

namespace pelmar {

namespace {
using namespace std::chrono_literals;
using nlohmann::json;

// Each run may take the memory its process is allowed: a few at once keep the sum bounded.
constexpr std::ptrdiff_t kHelpersAtOnce = 4;
// A call can last about 50 seconds: up to 30 waiting for a slot, then up to 20 for the run.
constexpr auto kWaitForHelper = 30s;
constexpr auto kDeadline = 20s;
constexpr size_t kAnswerLine = 64 * 1024;

// Worked out once, from the running executable: a service at /srv/app/service looks for
// /srv/app/pelmar-file-helper. If the link cannot be read, the path stays empty for the life of
// the process.
const std::string& helper_path() {
  static const std::string path = [] {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path() / "pelmar-file-helper").string();
  }();
  return path;
}

struct Run {
  ProcessRun process;
  bool unavailable = false;
};

Run run_helper(const std::vector<std::string>& args, std::string_view input, size_t max_output) {
  static std::counting_semaphore<kHelpersAtOnce> helpers(kHelpersAtOnce);
  if (!helpers.try_acquire_for(kWaitForHelper)) return {{}, true};
  // Gives the slot back on each way out, an exception included. A lost slot would never return,
  // and after four every later call would wait 30 seconds and fail.
  struct Release {
    ~Release() { helpers.release(); }
  } release;
  std::vector<std::string> command = {helper_path()};
  command.insert(command.end(), args.begin(), args.end());
  Run run{run_bounded(command, input, max_output, kDeadline), false};
  if (run.process.outcome == ProcessRun::Outcome::NotStarted) {
    log_line("the file helper could not be started");
    run.unavailable = true;
  } else if (!run.process.succeeded() && run.process.outcome != ProcessRun::Outcome::TooMuchOutput) {
    log_line("a file was given up past the file helper's bounds");
  }
  return run;
}

// The first line of the helper's answer, and what follows it.
std::pair<json, std::string_view> answer_of(const std::string& output) {
  const auto end = output.find('\n');
  if (end == std::string::npos) return {json(), {}};
  auto head = json::parse(output.substr(0, end), nullptr, false);
  // Unparsable JSON becomes null instead of throwing. The view points into output, so the caller's
  // Run must outlive it.
  return {head.is_discarded() ? json() : head, std::string_view(output).substr(end + 1)};
}
}  // namespace

namespace helper_wire {
json facts_json(const pdf::PdfFacts& facts) {
  json pages = json::array();
  for (const auto& p : facts.pages) pages.push_back({p.left, p.bottom, p.width, p.height, p.rotation});
  return {{"pages", pages}, {"priorSignature", facts.prior_signature}, {"activeContent", facts.active_content}};
}

// Reads each page by position, in the order facts_json writes: left, bottom, width, height,
// rotation. A missing or mistyped value throws, which examine_pdf_apart catches.
pdf::PdfFacts facts_of(const json& j) {
  pdf::PdfFacts facts;
  for (const auto& p : j.at("pages"))
    facts.pages.push_back({p.at(0).get<double>(), p.at(1).get<double>(), p.at(2).get<double>(), p.at(3).get<double>(),
                           p.at(4).get<int>()});
  facts.prior_signature = j.at("priorSignature").get<bool>();
  facts.active_content = j.at("activeContent").get<bool>();
  return facts;
}

json placement_json(const pdf::Placement& p) {
  return {{"page", p.page},
          {"x", p.x},
          {"y", p.y},
          {"size", p.size == pdf::BlockSize::Petit   ? "PETIT"
                   : p.size == pdf::BlockSize::Grand ? "GRAND"
                                                     : "NORMAL"},
          {"kind", p.kind == pdf::BlockKind::Complet ? "COMPLET" : "PARAPHE"}};
}

// The object test comes first because value() throws on anything else; an absent key reads as null
// and fails its type test.
std::optional<pdf::Placement> placement_of(const json& j) {
  if (!j.is_object() || !j.value("page", json()).is_number_integer() || !j.value("x", json()).is_number() ||
      !j.value("y", json()).is_number() || !j.value("size", json()).is_string() || !j.value("kind", json()).is_string())
    return std::nullopt;
  const auto size = pdf::block_size_named(j["size"].get<std::string>());
  const auto kind = pdf::block_kind_named(j["kind"].get<std::string>());
  const double x = j["x"].get<double>(), y = j["y"].get<double>();
  // x and y are fractions from 0 to 1, both ends allowed. Written as a negated range, the test
  // also refuses NaN, which x < 0 || x > 1 would let through.
  if (!size || !kind || !(x >= 0 && x <= 1) || !(y >= 0 && y <= 1)) return std::nullopt;
  return pdf::Placement{j["page"].get<int>(), x, y, *size, *kind};
}
}  // namespace helper_wire

std::variant<ScanVerdict, HelperUnavailable> scan_file_apart(std::string_view bytes) {
  const auto run = run_helper({"scan"}, bytes, kAnswerLine);
  if (run.unavailable) return HelperUnavailable{};
  // A file that made the helper go past its bounds is refused like a damaged one.
  if (!run.process.succeeded()) return ScanVerdict{false, "ILLISIBLE", 0, 0};
  const auto [head, rest] = answer_of(run.process.output);
  if (!head.is_object() || !head.value("clean", json()).is_boolean()) return ScanVerdict{false, "ILLISIBLE", 0, 0};
  return ScanVerdict{head["clean"].get<bool>(), head.value("reason", std::string()), head.value("width", 0u),
                     head.value("height", 0u)};
}

std::variant<pdf::PdfFacts, pdf::PdfRefusal, HelperUnavailable> examine_pdf_apart(std::string_view pdf, int max_pages) {
  const auto run = run_helper({"examine", std::to_string(max_pages)}, pdf, kAnswerLine);
  if (run.unavailable) return HelperUnavailable{};
  if (!run.process.succeeded()) return pdf::PdfRefusal::Unreadable;
  const auto [head, rest] = answer_of(run.process.output);
  try {
    // A null head holds no refusal, so it goes on to facts_of, throws there and ends as
    // Unreadable. So does a code that matches none of the listed refusals.
    if (head.contains("refusal")) {
      const auto code = head["refusal"].get<std::string>();
      for (auto r : {pdf::PdfRefusal::NotPdf, pdf::PdfRefusal::Unreadable, pdf::PdfRefusal::Protected,
                     pdf::PdfRefusal::DynamicForm, pdf::PdfRefusal::TooManyPages})
        if (code == pdf::refusal_code(r)) return r;
      return pdf::PdfRefusal::Unreadable;
    }
    return helper_wire::facts_of(head);
  } catch (const std::exception&) {
    return pdf::PdfRefusal::Unreadable;
  }
}

std::variant<std::string, FacturxMissing, HelperUnavailable> facturx_xml_apart(std::string_view pdf) {
  const auto run = run_helper({"facturx-xml"}, pdf, kAnswerLine + kFacturxXmlMax);
  if (run.unavailable) return HelperUnavailable{};
  if (!run.process.succeeded()) return FacturxMissing{};
  const auto [head, rest] = answer_of(run.process.output);
  // The announced size must equal the bytes received, so a cut XML is not passed on. The helper's
  // "missing" answer has no size and fails the same test.
  if (!head.is_object() || head.value("size", json()) != json(rest.size())) return FacturxMissing{};
  return std::string(rest);
}

SignedPdf sign_pdf_apart(std::string_view base, const std::vector<pdf::Placement>& placements, const pdf::BlockArt& art,
                         size_t max_bytes) {
  // The sizes let the helper cut the joined files apart: with 1000, 200 and 50, it takes complet
  // at 1000 and paraphe at 1200. The order of the appends below must stay base, complet, paraphe,
  // and the helper refuses a total that differs.
  json order = {{"base", base.size()},
                {"complet", art.complet.size()},
                {"paraphe", art.paraphe.size()},
                {"placements", json::array()}};
  for (const auto& p : placements) order["placements"].push_back(helper_wire::placement_json(p));
  std::string input = order.dump() + "\n";
  input.append(base);
  input += art.complet;
  input += art.paraphe;
  const auto run = run_helper({"sign"}, input, kAnswerLine + max_bytes);
  using O = SignedPdf::Outcome;
  if (run.unavailable) return {O::Unavailable, {}};
  // Tested before the general failure, which would otherwise report an oversized result as
  // Unreadable.
  if (run.process.outcome == ProcessRun::Outcome::TooMuchOutput) return {O::TooLarge, {}};
  if (!run.process.succeeded()) return {O::Unreadable, {}};
  const auto [head, rest] = answer_of(run.process.output);
  if (!head.is_object()) return {O::Unreadable, {}};
  if (head.value("failure", std::string()) == "PAGE_INCONNUE") return {O::PageUnknown, {}};
  if (!head.value("signed", false)) return {O::Unreadable, {}};
  // The output bound leaves 64 KiB for the JSON line, so a file slightly over max_bytes can still
  // arrive whole and is refused here.
  if (rest.size() > max_bytes) return {O::TooLarge, {}};
  return {O::Signed, std::string(rest)};
}

}  // namespace pelmar
