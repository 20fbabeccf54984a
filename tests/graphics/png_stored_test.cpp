// The uncompressed PNG encoder of builds without libpng: what it writes is
// read back exactly by libpng, and its zlib stream (stored blocks split at
// 65535 bytes, the Adler-32 at the end) is one that zlib itself accepts.
#include "graphics/png_stored.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/png.h"
#include "support/test_support.h"

namespace {

Framebuffer test_screen(int width, int height) {
  Framebuffer f{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      f.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((x * 5 + y * 11 + x * y) % 16);
  return f;
}

uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The data of the file's chunk of that type (the first one), empty if none.
std::vector<uint8_t> chunk_data(const std::vector<uint8_t>& png, const std::string& type) {
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = u32_at(png, at);
    if (std::string(png.begin() + at + 4, png.begin() + at + 8) == type)
      return std::vector<uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length);
    at += 12 + length;
  }
  return {};
}

TEST(PngStored, LibpngReadsBackEveryPixel) {
  test_support::TempDir dir;
  // The raw rows (a filter byte and the pixels) of 254 x 257 fill one
  // stored block exactly, those of 254 x 514 two; 300 x 300 needs a short
  // last block.
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{254, 257}, std::pair{254, 514}, std::pair{300, 300},
                             std::pair{640, 480}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const Framebuffer screen = test_screen(w, h);
    const std::vector<uint8_t> png = encode_png_stored(screen);
    ASSERT_FALSE(png.empty());
    std::FILE* file = std::fopen("stored.png", "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(png.data(), 1, png.size(), file), png.size());
    ASSERT_EQ(std::fclose(file), 0);
    Framebuffer back;
    ASSERT_TRUE(read_png("stored.png", back));
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.pixels, screen.pixels);
  }
}

TEST(PngStored, ItsZlibStreamInflatesToTheFilteredRows) {
  const int w = 300, h = 300;
  const Framebuffer screen = test_screen(w, h);
  const std::vector<uint8_t> png = encode_png_stored(screen);
  const std::vector<uint8_t> idat = chunk_data(png, "IDAT");
  ASSERT_FALSE(idat.empty());
  std::vector<uint8_t> rows(static_cast<size_t>(w + 1) * h + 1);
  uLongf size = static_cast<uLongf>(rows.size());
  // uncompress checks the Adler-32 at the end of the stream.
  ASSERT_EQ(uncompress(rows.data(), &size, idat.data(), static_cast<uLong>(idat.size())), Z_OK);
  ASSERT_EQ(size, static_cast<uLongf>(w + 1) * h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = rows.data() + static_cast<size_t>(y) * (w + 1);
    ASSERT_EQ(row[0], 0) << "row " << y << " is unfiltered";
    for (int x = 0; x < w; ++x) ASSERT_EQ(row[1 + x], screen.at(x, y)) << x << ", " << y;
  }
  // 90300 bytes of rows: one full stored block and one of 24765 bytes.
  EXPECT_EQ(idat.size(), 2 + 90300 + 2 * 5 + 4);
}

TEST(PngStored, AFramebufferWhosePixelsDisagreeWithItsSizeGivesNothing) {
  EXPECT_TRUE(encode_png_stored(Framebuffer{0, 480, {}}).empty());
  EXPECT_TRUE(encode_png_stored(Framebuffer{2, 2, std::vector<uint8_t>(3)}).empty());
  EXPECT_TRUE(encode_png_stored(Framebuffer{2, -2, std::vector<uint8_t>(4)}).empty());
}

}  // namespace
