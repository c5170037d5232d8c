// pelmar-file-helper: the work on one file from outside that needs a library reading it, in a
// process of its own that limits itself before it reads a byte (file_helper.h). The first
// argument names the work; the file comes on standard input, the answer goes out as one line of
// JSON, followed by the signed file for `sign`.
//   scan                  a deposited file: {"clean", "reason", "width", "height"}
//   examine MAX_PAGES     a PDF to import: {"refusal"} or {"pages", "priorSignature", "activeContent"}
//   facturx-xml           a received PDF: {"size"} and the XML it carries, or {"missing": true}
//   sign                  a line {"base", "complet", "paraphe", "placements"} giving the sizes of the
//                         three files that follow it: {"signed": true} and the file, or {"failure"}
#include <cstdio>
#include <string>

#include "common/helper_limits.h"
#include "files/file_helper.h"
#include "pdf/facturx_file.h"

#if defined(__SANITIZE_ADDRESS__)
#define PELMAR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMAR_ASAN 1
#endif
#endif

#ifdef PELMAR_ASAN
// The sanitizers reserve terabytes of address space, so there the bound is on resident memory.
extern "C" const char* __asan_default_options() { return "hard_rss_limit_mb=1024"; }
#endif

namespace {
using nlohmann::json;
using namespace pelmar;

constexpr std::size_t kMaxInput = 48 * 1024 * 1024;  // a stored version, its blocks and the order
constexpr std::size_t kMaxMemory = 1024ull * 1024 * 1024;
constexpr unsigned kMaxCpuSeconds = 10;

// fwrite takes no null pointer, even for nothing: an empty view may hold one.
bool put(std::string_view bytes) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

bool answer(const json& head, std::string_view rest = {}) {
  return put(head.dump() + "\n") && put(rest) && std::fflush(stdout) == 0;
}

int scan(const std::string& in) {
  const auto v = scan_file(in);
  json head = {{"clean", v.clean}, {"width", v.width}, {"height", v.height}};
  if (!v.clean) head["reason"] = v.reason;
  return answer(head) ? 0 : 1;
}

int examine(const std::string& in, int max_pages) {
  const auto result = pdf::examine_pdf(in, max_pages);
  if (const auto* refusal = std::get_if<pdf::PdfRefusal>(&result))
    return answer({{"refusal", pdf::refusal_code(*refusal)}}) ? 0 : 1;
  return answer(helper_wire::facts_json(std::get<pdf::PdfFacts>(result))) ? 0 : 1;
}

int facturx(const std::string& in) {
  const auto xml = pdf::facturx_xml(in, kFacturxXmlMax);
  if (!xml) return answer({{"missing", true}}) ? 0 : 1;
  return answer({{"size", xml->size()}}, *xml) ? 0 : 1;
}

int sign(const std::string& in) {
  const auto end = in.find('\n');
  if (end == std::string::npos) return 2;
  const auto order = json::parse(in.substr(0, end), nullptr, false);
  if (!order.is_object()) return 2;
  std::vector<pdf::Placement> placements;
  std::size_t sizes[3];
  try {
    sizes[0] = order.at("base").get<std::size_t>();
    sizes[1] = order.at("complet").get<std::size_t>();
    sizes[2] = order.at("paraphe").get<std::size_t>();
    for (const auto& p : order.at("placements")) {
      const auto placement = helper_wire::placement_of(p);
      if (!placement) return 2;
      placements.push_back(*placement);
    }
  } catch (const std::exception&) {
    return 2;
  }
  const std::string_view files = std::string_view(in).substr(end + 1);
  if (files.size() != sizes[0] + sizes[1] + sizes[2]) return 2;
  const pdf::BlockArt art{std::string(files.substr(sizes[0], sizes[1])),
                          std::string(files.substr(sizes[0] + sizes[1], sizes[2]))};
  const auto result = pdf::sign_pdf(files.substr(0, sizes[0]), placements, art);
  if (const auto* failure = std::get_if<pdf::SignFailure>(&result))
    return answer({{"failure", *failure == pdf::SignFailure::PageUnknown ? "PAGE_INCONNUE" : "PDF_ILLISIBLE"}}) ? 0 : 1;
  return answer({{"signed", true}}, std::get<std::string>(result)) ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  pelmar::limit_this_helper(kMaxCpuSeconds, kMaxMemory);
  const std::string work = argc > 1 ? argv[1] : "";
  const auto in = pelmar::read_standard_input(kMaxInput);
  if (!in) return 2;
  if (work == "scan") return scan(*in);
  if (work == "examine" && argc > 2) return examine(*in, std::atoi(argv[2]));
  if (work == "sign") return sign(*in);
  if (work == "facturx-xml") return facturx(*in);
  return 2;
}
