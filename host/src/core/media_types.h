#pragma once
#include <string_view>

namespace pelmar {

// Media type of a served file, from the extension of its path.
std::string_view media_type_for(std::string_view path);

inline bool is_html(std::string_view media_type) { return media_type.starts_with("text/html"); }

}  // namespace pelmar
