#include "render_probe.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace pelmar {
namespace {

// The engine's own switches of its drawing path: a user who set one keeps it.
constexpr std::array<const char*, 3> kEngineVariables = {"WEBKIT_DISABLE_DMABUF_RENDERER",
                                                         "WEBKIT_DISABLE_COMPOSITING_MODE",
                                                         "WEBKIT_SKIA_ENABLE_CPU_RENDERING"};

std::string engine_setting() {
  for (const char* name : kEngineVariables) {
    if (const char* value = std::getenv(name)) return std::string(name) + "=" + value;
  }
  return {};
}

bool has_render_node() {
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", failed)) {
    const auto name = entry.path().filename().string();
    if (name.starts_with("renderD") && access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

bool lists(const char* extensions, std::string_view name) {
  if (extensions == nullptr) return false;
  std::string_view rest(extensions);
  while (!rest.empty()) {
    const auto end = rest.find(' ');
    if (rest.substr(0, end) == name) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

// The renderer of an OpenGL ES context without a window on `display`; empty when none is to be had.
std::string renderer_of(EGLDisplay display) {
  if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) return {};
  std::string renderer;
  if (epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") &&
      epoxy_has_egl_extension(display, "EGL_KHR_no_config_context") && eglBindAPI(EGL_OPENGL_ES_API) == EGL_TRUE) {
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context != EGL_NO_CONTEXT) {
      if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE) {
        if (const auto* name = glGetString(GL_RENDERER)) renderer = reinterpret_cast<const char*>(name);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      }
      eglDestroyContext(display, context);
    }
  }
  eglTerminate(display);
  return renderer;
}

// The OpenGL renderer of the first EGL device that stands for a DRM device, as the web process
// reaches the GPU through its render node; empty when EGL cannot list its devices.
std::string device_gl_renderer() {
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_device_enumeration") ||
      !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_device")) {
    return {};
  }
  EGLint count = 0;
  if (eglQueryDevicesEXT(0, nullptr, &count) != EGL_TRUE || count <= 0) return {};
  std::vector<EGLDeviceEXT> devices(static_cast<std::size_t>(count));
  if (eglQueryDevicesEXT(count, devices.data(), &count) != EGL_TRUE) return {};
  std::string renderer;
  for (EGLint i = 0; i < count && renderer.empty(); ++i) {
    // The software device the driver adds has no DRM device behind it.
    const char* extensions = eglQueryDeviceStringEXT(devices[static_cast<std::size_t>(i)], EGL_EXTENSIONS);
    if (!lists(extensions, "EGL_EXT_device_drm") || lists(extensions, "EGL_MESA_device_software")) continue;
    renderer =
        renderer_of(eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[static_cast<std::size_t>(i)], nullptr));
  }
  eglReleaseThread();
  return renderer;
}

}  // namespace

RenderFacts probe_render_facts() {
  RenderFacts facts;
  facts.set_by_environment = engine_setting();
  if (!facts.set_by_environment.empty()) return facts;
  facts.render_node = has_render_node();
  // Without a render node there is no GPU to ask about.
  if (facts.render_node) facts.gl_renderer = device_gl_renderer();
  return facts;
}

void prepare_render_path(const RenderChoice& choice) {
  // The engine reads this when it sets its drawing up, in this process and in the web process.
  if (choice.path == RenderPath::cpu) setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
}

void apply_render_path(WebKitSettings* settings, const RenderChoice& choice) {
  switch (choice.path) {
    case RenderPath::cpu:
      webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
      // Canvases too would go through the software rasteriser.
      webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
      break;
    case RenderPath::accelerated:
      webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
      break;
    case RenderPath::environment: break;
  }
}

}  // namespace pelmar
