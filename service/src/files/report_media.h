#pragma once
// What a field report's file is, told from its first bytes only (never from the type the device
// named), and how long a voice note lasts by what its container says of itself.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelmar {

enum class ReportMedia { Jpeg, WebM, Mp4, Ogg };

std::optional<ReportMedia> report_media_of(std::string_view bytes);
// `image/jpeg`, `audio/webm`, `audio/mp4`, `audio/ogg`: what the file is served back as.
const char* report_media_type(ReportMedia media);
bool is_audio(ReportMedia media);

// The length the container announces, in milliseconds: an Ogg stream's last granule position
// (Opus at 48 kHz less its pre-skip, Vorbis at its own rate), an MP4's `mvhd`. Nullopt when the
// container says nothing readable (a WebM from a recorder carries no length).
std::optional<std::int64_t> container_duration_ms(ReportMedia media, std::string_view bytes);

}  // namespace pelmar
