// The uncompressed PNG encoder (see png_stored.h).
#include "graphics/png_stored.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace {

// CRC-32 as PNG chunks use it (polynomial 0xEDB88320, reflected).
uint32_t crc32_of(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void put_chunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  put_u32(out, static_cast<uint32_t>(data.size()));
  const size_t type_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, crc32_of(out.data() + type_at, out.size() - type_at));
}

// The image data as a zlib stream of stored blocks: each holds at most
// 65535 bytes, and the stream ends with the Adler-32 of the raw data.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& raw) {
  constexpr size_t max_block = 65535;
  std::vector<uint8_t> z;
  z.reserve(raw.size() + raw.size() / max_block * 5 + 16);
  z.push_back(0x78);  // deflate, 32 KiB window
  z.push_back(0x01);  // no dictionary, fastest level; 0x7801 is a multiple of 31
  size_t at = 0;
  do {
    const size_t n = std::min(max_block, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(at), raw.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (const uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put_u32(z, (b << 16) | a);
  return z;
}

}  // namespace

std::vector<uint8_t> encode_png_stored(const Framebuffer& screen) {
  if (screen.width <= 0 || screen.height <= 0 ||
      screen.pixels.size() != static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height)) {
    return {};
  }
  const auto width = static_cast<size_t>(screen.width);
  // Every row starts with its filter type, 0 (none).
  std::vector<uint8_t> raw;
  raw.reserve((width + 1) * static_cast<size_t>(screen.height));
  for (int y = 0; y < screen.height; ++y) {
    raw.push_back(0);
    const uint8_t* row = screen.pixels.data() + static_cast<size_t>(y) * width;
    // Indices above 15 never occur; masked so the palette covers every one.
    for (size_t x = 0; x < width; ++x) raw.push_back(row[x] & 15);
  }

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put_u32(header, static_cast<uint32_t>(screen.width));
  put_u32(header, static_cast<uint32_t>(screen.height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit indexed, deflate, no filter, no interlace
  put_chunk(png, "IHDR", header);
  std::vector<uint8_t> palette;
  for (const Rgb& c : palette_rgb) palette.insert(palette.end(), {c.r, c.g, c.b});
  put_chunk(png, "PLTE", palette);
  put_chunk(png, "IDAT", zlib_stored(raw));
  put_chunk(png, "IEND", {});
  return png;
}
