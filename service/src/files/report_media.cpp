/*
 * Tells a report's file by its leading bytes and reads how long an Ogg or MP4 recording lasts from
 * its container, without decoding any sound. container_duration_ms picks the parser by kind; both
 * parsers check their offsets against the buffer before reading, then hand a sample count and a
 * rate to millis. A length that cannot be read comes back as nullopt.
 */
#include "files/report_media.h"

#include <cstring>

namespace pelmar {

namespace {
// The caller must have checked that the range is inside the view, since operator[] does not. The
// cast keeps a byte of 0x80 or more from being sign-extended over the others. Bytes 38 01 give
// 0x0138, or 312.
std::uint64_t little_endian(std::string_view b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
  return v;
}
std::uint64_t big_endian(std::string_view b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
  return v;
}

// Samples at a rate, in whole milliseconds; nullopt when it would not fit.
std::optional<std::int64_t> millis(std::uint64_t samples, std::uint64_t rate) {
  if (rate == 0) return std::nullopt;
  // The 128-bit product cannot overflow for any 64-bit count. The division rounds down: 100
  // samples at 48,000 give 2 ms.
  const unsigned __int128 ms = static_cast<unsigned __int128>(samples) * 1000 / rate;
  if (ms > static_cast<unsigned __int128>(INT64_MAX)) return std::nullopt;
  return static_cast<std::int64_t>(ms);
}

// Walks the pages from the start (each page says its own length), keeping the rate from the
// first packet and the last granule position a page gives (-1 means no packet ends there).
std::optional<std::int64_t> ogg_duration(std::string_view b) {
  std::uint64_t rate = 0, pre_skip = 0;
  std::optional<std::uint64_t> last;
  std::size_t at = 0;
  bool first = true;
  while (at + 27 <= b.size() && b.compare(at, 4, "OggS") == 0) {
    // The fixed header is 27 bytes and its last byte counts the segment sizes that follow. Their
    // sum is the body's length: sizes 255 and 10 make 265 bytes.
    const std::size_t segments = static_cast<unsigned char>(b[at + 26]);
    if (at + 27 + segments > b.size()) break;
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(b[at + 27 + i]);
    const std::size_t data = at + 27 + segments;
    // A page cut short ends the walk but keeps the last position already read, so a truncated
    // recording still gets the length of its whole pages.
    if (data + body > b.size()) break;
    if (first) {
      const auto packet = b.substr(data, body);
      if (packet.size() >= 12 && packet.compare(0, 8, "OpusHead") == 0) {
        rate = 48'000;  // Opus granules count at 48 kHz whatever the input's rate
        pre_skip = little_endian(packet, 10, 2);
      } else if (packet.size() >= 16 && packet.compare(0, 7, "\x01vorbis") == 0) {
        rate = little_endian(packet, 12, 4);
      } else {
        return std::nullopt;
      }
      first = false;
    }
    const std::uint64_t granule = little_endian(b, at + 6, 8);
    if (granule != UINT64_MAX) last = granule;
    at = data + body;
  }
  if (!last || rate == 0) return std::nullopt;
  // An Opus position of 96,312 with a pre-skip of 312 leaves 96,000 samples, or 2,000 ms. A
  // position below the pre-skip counts as 0, since the unsigned subtraction would wrap to a huge
  // number.
  return millis(*last > pre_skip ? *last - pre_skip : 0, rate);
}

// The boxes of one level between `from` and `to`: the first of `type`, as its content's range.
struct Range {
  std::size_t from, to;
};
std::optional<Range> mp4_box(std::string_view b, Range within, const char* type) {
  std::size_t at = within.from;
  while (at + 8 <= within.to) {
    std::uint64_t size = big_endian(b, at, 4);
    std::size_t head = 8;
    // A size of 1 means that the real size is in the 8 bytes after the type; a size of 0 means
    // that the box runs to the end of its level.
    if (size == 1) {
      if (at + 16 > within.to) return std::nullopt;
      size = big_endian(b, at + 8, 8);
      head = 16;
    } else if (size == 0) {
      size = within.to - at;
    }
    // A 64-bit size of 0 would keep the loop in place for good, and a size past the level's end
    // would send later reads outside it.
    if (size < head || size > within.to - at) return std::nullopt;
    if (b.compare(at + 4, 4, type) == 0) return Range{at + head, at + std::size_t(size)};
    at += std::size_t(size);
  }
  return std::nullopt;
}

std::optional<std::int64_t> mp4_duration(std::string_view b) {
  // Boxes before `moov`, such as the sound itself, are stepped over by their size, and `mvhd` is
  // then looked for directly inside `moov` only.
  const auto moov = mp4_box(b, {0, b.size()}, "moov");
  if (!moov) return std::nullopt;
  const auto mvhd = mp4_box(b, *moov, "mvhd");
  if (!mvhd || mvhd->to - mvhd->from < 4) return std::nullopt;
  const auto version = static_cast<unsigned char>(b[mvhd->from]);
  const std::size_t fields = mvhd->from + 4;
  std::uint64_t timescale = 0, duration = 0;
  if (version == 1) {
    // Version 1 has two 8-byte times, a 4-byte timescale and an 8-byte duration, 28 bytes in all;
    // the other layout uses 4 bytes for each of the four, 16 in all.
    if (fields + 28 > mvhd->to) return std::nullopt;
    timescale = big_endian(b, fields + 16, 4);
    duration = big_endian(b, fields + 20, 8);
    if (duration == UINT64_MAX) return std::nullopt;  // unknown
  } else {
    if (fields + 16 > mvhd->to) return std::nullopt;
    timescale = big_endian(b, fields + 8, 4);
    duration = big_endian(b, fields + 12, 4);
    if (duration == UINT32_MAX) return std::nullopt;
  }
  return millis(duration, timescale);
}
}  // namespace

std::optional<ReportMedia> report_media_of(std::string_view b) {
  if (b.size() >= 3 && b.compare(0, 3, "\xFF\xD8\xFF") == 0) return ReportMedia::Jpeg;
  if (b.size() >= 4 && b.compare(0, 4, "OggS") == 0) return ReportMedia::Ogg;
  if (b.size() >= 8 && b.compare(4, 4, "ftyp") == 0) return ReportMedia::Mp4;
  // An EBML header whose document type, within the header's first bytes, is WebM.
  if (b.size() >= 4 && b.compare(0, 4, "\x1A\x45\xDF\xA3") == 0 &&
      b.substr(0, 64).find("webm") != std::string_view::npos)
    return ReportMedia::WebM;
  return std::nullopt;
}

const char* report_media_type(ReportMedia media) {
  switch (media) {
    case ReportMedia::Jpeg: return "image/jpeg";
    case ReportMedia::WebM: return "audio/webm";
    case ReportMedia::Mp4: return "audio/mp4";
    case ReportMedia::Ogg: return "audio/ogg";
  }
  return "application/octet-stream";
}

bool is_audio(ReportMedia media) { return media != ReportMedia::Jpeg; }

std::optional<std::int64_t> container_duration_ms(ReportMedia media, std::string_view bytes) {
  switch (media) {
    case ReportMedia::Ogg: return ogg_duration(bytes);
    case ReportMedia::Mp4: return mp4_duration(bytes);
    default: return std::nullopt;
  }
}

}  // namespace pelmar
