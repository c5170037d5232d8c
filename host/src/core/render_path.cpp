/*
 * Turns the facts found on the machine into a drawing path with its reason, then words both for
 * the log. The checks form a priority list where the first match wins: environment setting,
 * missing render node, unknown renderer, software renderer, GPU.
 */
#include "render_path.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pelmar {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

bool is_software_renderer(std::string_view gl_renderer) {
  // Mesa's rasterisers (also behind zink: "zink (lavapipe)"), Windows' fallback adapter seen
  // through WSL, and Google's rasteriser.
  static constexpr std::array<std::string_view, 7> kSoftware = {
      "llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe", "basic render driver", "swiftshader"};
  // The markers are lower case and matched anywhere in the name, so "llvmpipe (LLVM 15.0, 256
  // bits)" counts as software.
  const std::string name = lower(gl_renderer);
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view marker) { return name.find(marker) != std::string::npos; });
}

RenderChoice choose_render_path(const RenderFacts& facts) {
  if (!facts.set_by_environment.empty()) {
    return {RenderPath::environment, "réglage de l'environnement " + facts.set_by_environment};
  }
  if (!facts.render_node) return {RenderPath::cpu, "aucun nœud de rendu DRI"};
  // Must come before the software test: an empty name contains no marker and would be logged as a
  // GPU without a name.
  if (facts.gl_renderer.empty()) return {RenderPath::accelerated, "nœud de rendu DRI, pilote OpenGL non identifié"};
  if (is_software_renderer(facts.gl_renderer)) {
    return {RenderPath::cpu, "OpenGL sans GPU (" + facts.gl_renderer + ")"};
  }
  return {RenderPath::accelerated, "GPU " + facts.gl_renderer};
}

std::string describe(const RenderChoice& choice) {
  switch (choice.path) {
    case RenderPath::accelerated: return "Pelmar : affichage accéléré (" + choice.reason + ")";
    case RenderPath::cpu: return "Pelmar : affichage par le processeur (" + choice.reason + ")";
    // This reason already begins with "réglage de l'environnement", so it completes the sentence
    // instead of sitting in brackets.
    case RenderPath::environment: return "Pelmar : affichage laissé au " + choice.reason;
  }
  // Reached only if path holds a value outside the enumerators.
  return {};
}

}  // namespace pelmar
