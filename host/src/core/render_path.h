#pragma once
// How the web view draws, chosen once at start from what the machine has. The engine's
// accelerated path composites the page with OpenGL in the web process and hands the frames
// over as shared buffers; on a GPU it is the fast path. Without one (a virtual display, many
// remote desktops) its OpenGL runs on a software rasteriser: the first frame then waits for
// shaders compiled on the CPU and the buffers weigh on memory, so the page is better drawn
// by the engine's own CPU painter.
#include <string>
#include <string_view>

namespace pelmar {

// What the platform found on the machine.
struct RenderFacts {
  // A DRI render node this user may open: the only way the web process reaches a GPU.
  bool render_node = false;
  // The OpenGL renderer the web process would get, as the driver names it; empty when it
  // could not be asked (no render node, or no EGL).
  std::string gl_renderer;
  // A rendering variable of the engine already set in the environment, as "NAME=value";
  // empty when there is none.
  std::string set_by_environment;
};

enum class RenderPath {
  accelerated,  // the engine's accelerated path (the engine's default)
  cpu,          // the engine's CPU painter, without the accelerated path's buffers
  environment,  // the user's own setting of the engine, left as it is
};

struct RenderChoice {
  RenderPath path;
  std::string reason;  // for the start-up log, in French like the host's other messages
};

// Whether a driver's renderer name is a software rasteriser rather than a GPU.
bool is_software_renderer(std::string_view gl_renderer);

// Without a render node or with a software renderer: the CPU painter. With a render node whose
// renderer is unknown: the accelerated path, the engine's default, so that a GPU desktop is never
// held to the CPU on a failed probe. A setting in the environment always wins.
RenderChoice choose_render_path(const RenderFacts& facts);

// The start-up log line of a choice.
std::string describe(const RenderChoice& choice);

}  // namespace pelmar
