/*
 * Builds audio files as byte strings in memory, with enough container structure to announce a
 * length and filler where the sound would be. The two Ogg builders pass each packet through one
 * page writer, and the length is the granule of the last page. The MP4 builder puts it in `mvhd`,
 * as a count of units beside the number of units per second, and the WebM one carries no length.
 * Integers go least significant byte first in Ogg, most significant first in MP4.
 */
#include "report_fixtures.h"

namespace pelmar::testing {

namespace {
void little(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}
void big(std::string& out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 0xFF);
}

// A packet of 200 bytes takes one lacing value, 200; one of 255 takes 255 then 0, since a value
// under 255 ends the packet. The number of values is written in one byte, so a packet must stay
// under 65,025 bytes.
std::string ogg_page(const std::string& packet, std::uint64_t granule, std::uint32_t sequence) {
  std::string page = "OggS";
  page += '\0';                         // version
  page += char(sequence == 0 ? 2 : 0);  // first page of the stream
  little(page, granule, 8);
  little(page, 0x1234, 4);  // serial
  little(page, sequence, 4);
  little(page, 0, 4);  // checksum, not checked by the service
  std::string lacing;
  std::size_t left = packet.size();
  while (left >= 255) lacing += char(255), left -= 255;
  lacing += char(left);
  page += char(lacing.size());
  return page + lacing + packet;
}
}  // namespace

std::string ogg_opus_audio(std::int64_t duration_ms) {
  std::string head = "OpusHead";
  head += char(1);       // version
  head += char(1);       // channels
  little(head, 312, 2);  // pre-skip
  little(head, 48'000, 4);
  little(head, 0, 2);
  head += char(0);
  // Granules count samples at 48 kHz, pre-skip included: 3000 ms gives 312 + 144,000 = 144,312.
  const std::uint64_t granule = 312 + std::uint64_t(duration_ms) * 48;
  return ogg_page(head, 0, 0) + ogg_page("OpusTags" + std::string(8, '\0'), 0, 1) +
         ogg_page(std::string(200, 'x'), granule / 2, 2) + ogg_page(std::string(200, 'y'), granule, 3);
}

std::string ogg_vorbis_audio(std::int64_t duration_ms, std::uint32_t rate) {
  std::string id = "\x01vorbis";
  little(id, 0, 4);
  id += char(1);
  little(id, rate, 4);
  id += std::string(13, '\0');
  return ogg_page(id, 0, 0) + ogg_page(std::string(100, 'z'), std::uint64_t(duration_ms) * rate / 1000, 1);
}

std::string mp4_audio(std::int64_t duration_ms, int version) {
  std::string ftyp;
  big(ftyp, 20, 4);
  ftyp += "ftypM4A ";
  big(ftyp, 0, 4);
  ftyp += "isom";
  std::string mvhd_body;
  mvhd_body += char(version);
  mvhd_body += std::string(3, '\0');
  if (version == 1) {
    big(mvhd_body, 0, 8);
    big(mvhd_body, 0, 8);
    big(mvhd_body, 1000, 4);
    big(mvhd_body, std::uint64_t(duration_ms), 8);
  } else {
    big(mvhd_body, 0, 4);
    big(mvhd_body, 0, 4);
    // At 44.1 units a millisecond, 125,000 ms is stored as 5,512,500.
    big(mvhd_body, 44'100, 4);
    big(mvhd_body, std::uint64_t(duration_ms) * 441 / 10, 4);
  }
  mvhd_body += std::string(80, '\0');
  std::string mvhd;
  big(mvhd, 8 + mvhd_body.size(), 4);
  mvhd += "mvhd" + mvhd_body;
  std::string free_box;
  big(free_box, 16, 4);
  free_box += "free" + std::string(8, '\0');
  std::string moov;
  // `free` comes ahead of `mvhd`, so a reader cannot take the first box inside `moov` for it.
  big(moov, 8 + free_box.size() + mvhd.size(), 4);
  moov += "moov" + free_box + mvhd;
  return ftyp + moov + std::string(300, '\x55');
}

std::string webm_audio() {
  std::string header = "\x1A\x45\xDF\xA3";
  header += "\x9F\x42\x86\x81\x01\x42\xF7\x81\x01\x42\xF2\x81\x04\x42\xF3\x81\x08\x42\x82\x84webm";
  return header + std::string(500, '\x11');
}

}  // namespace pelmar::testing
