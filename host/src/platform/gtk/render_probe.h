#pragma once
// Finds what the machine offers the web view for drawing, and applies the path chosen from it.
#include <webkit2/webkit2.h>

#include "../../core/render_path.h"

namespace pelmar {

// Looks for a DRI render node and asks OpenGL, the way the web process would reach it, for its
// renderer. Run before GTK and the engine start.
RenderFacts probe_render_facts();

// Sets the engine's environment for the chosen path; before GTK and the engine start.
void prepare_render_path(const RenderChoice& choice);

// The view's settings for the chosen path.
void apply_render_path(WebKitSettings* settings, const RenderChoice& choice);

}  // namespace pelmar
