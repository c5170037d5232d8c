#pragma once
// Small voice-note files of the containers recorders write, announcing the length given, for the
// tests of reports and dictation: an Ogg Opus stream, an MP4 with its `mvhd`, a WebM header.
#include <cstdint>
#include <string>

namespace pelmar::testing {

std::string ogg_opus_audio(std::int64_t duration_ms);
std::string ogg_vorbis_audio(std::int64_t duration_ms, std::uint32_t rate);
std::string mp4_audio(std::int64_t duration_ms, int version = 0);
std::string webm_audio();

}  // namespace pelmar::testing
