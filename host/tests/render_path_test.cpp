#include "render_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pelmar::RenderFacts;
using pelmar::RenderPath;

TEST(RenderPath, FollowsWhatTheMachineHas) {
  struct Case {
    const char* machine;
    RenderFacts facts;
    RenderPath path;
  } cases[] = {
      {"virtual display, no GPU", {false, "", ""}, RenderPath::cpu},
      {"render node of a software device", {true, "llvmpipe (LLVM 15.0.6, 256 bits)", ""}, RenderPath::cpu},
      {"Mesa's other rasteriser", {true, "softpipe", ""}, RenderPath::cpu},
      {"Vulkan rasteriser behind zink", {true, "zink (Lavapipe (LLVM 15.0.6, 256 bits))", ""}, RenderPath::cpu},
      {"WSL without a GPU", {true, "D3D12 (Microsoft Basic Render Driver)", ""}, RenderPath::cpu},
      {"Intel desktop", {true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", ""}, RenderPath::accelerated},
      {"AMD desktop",
       {true, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", ""},
       RenderPath::accelerated},
      {"virtual machine with a host GPU", {true, "virgl (Intel(R) UHD Graphics 630)", ""}, RenderPath::accelerated},
      // A GPU whose driver could not be asked keeps the engine's default rather than losing it.
      {"render node, OpenGL not asked", {true, "", ""}, RenderPath::accelerated},
      {"the user's own setting on a software display",
       {false, "", "WEBKIT_DISABLE_DMABUF_RENDERER=0"},
       RenderPath::environment},
      {"the user's own setting on a GPU",
       {true, "Mesa Intel(R) Arc(tm) A750 Graphics (DG2)", "WEBKIT_DISABLE_COMPOSITING_MODE=1"},
       RenderPath::environment},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    const auto choice = pelmar::choose_render_path(c.facts);
    EXPECT_EQ(choice.path, c.path);
    // The log names what the choice was made from.
    const auto line = pelmar::describe(choice);
    if (!c.facts.set_by_environment.empty()) {
      EXPECT_NE(line.find(c.facts.set_by_environment), std::string::npos) << line;
    } else if (!c.facts.gl_renderer.empty()) {
      EXPECT_NE(line.find(c.facts.gl_renderer), std::string::npos) << line;
    }
  }
}

}  // namespace
