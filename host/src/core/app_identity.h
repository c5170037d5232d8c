#pragma once
// Identity of the application, fixed at build time.
#include <string_view>

namespace pelmar {

inline constexpr std::string_view kProductName = "Pelmar";
inline constexpr std::string_view kVersion = PELMAR_VERSION;
inline constexpr std::string_view kApplicationId = "fr.pelmar.desktop";
inline constexpr std::string_view kPackageName = "pelmar-desktop";

// The interface is served under this private origin; the scheme is registered with the web view.
inline constexpr std::string_view kScheme = "pelmar";
inline constexpr std::string_view kOrigin = "pelmar://localhost";
// Name of the marker object the interface tests for to know it runs inside the desktop host.
inline constexpr std::string_view kHostBridgeName = "__PELMAR_HOST__";

}  // namespace pelmar
