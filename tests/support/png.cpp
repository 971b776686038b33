/*
 * Builds a greyscale PNG by hand: each row is a filter byte and its pixels, the rows become one
 * stored zlib block with an Adler-32 sum, and chunks with a CRC frame it all.
 */
#include "tests/support/png.h"

namespace test_support {
namespace {
// Returns the running value; Chunk applies the final inversion.
uint32_t Crc(const std::string& data, uint32_t crc = 0xffffffffu) {
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc;
}

uint32_t Adler(const std::string& data) {
  uint32_t a = 1, b = 0;
  for (unsigned char c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

std::string Be32(uint32_t v) {
  return {char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)};
}

std::string Chunk(const std::string& type, const std::string& data) {
  return Be32(uint32_t(data.size())) + type + data + Be32(Crc(type + data) ^ 0xffffffffu);
}
}  // namespace

std::string MakePng(uint32_t width, uint32_t height) {
  std::string header = Be32(width) + Be32(height) + std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey
  std::string raw;
  for (uint32_t y = 0; y < height; ++y) raw += std::string(1, '\0') + std::string(width, char(y * 40));
  // zlib stream of one stored block (small images only).
  std::string zlib("\x78\x01\x01", 3);
  // The length field has 16 bits, so (width + 1) * height must not exceed 65535. A 3 by 2 image
  // has 8 bytes, written 08 00 F7 FF.
  uint16_t len = uint16_t(raw.size());
  zlib += char(len & 255);
  zlib += char(len >> 8);
  zlib += char(~len & 255);
  zlib += char((~len >> 8) & 255);
  zlib += raw + Be32(Adler(raw));
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", zlib) + Chunk("IEND", "");
}

}  // namespace test_support
