// Screens as PNG files: an exact round trip, and every damaged, foreign or
// missing file refused without touching the screen it was to fill.
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/png.h"
#include "support/test_support.h"

namespace {

// Every colour, in a pattern no row or column repeats.
Framebuffer test_screen(int width, int height) {
  // Widening width before the multiplication makes the product a size_t, so it isn't computed in
  // int.
  Framebuffer f{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  // At x = 2, y = 1 the sum is 14 + 3 + 2 = 19, which gives colour 3; the remainder keeps each
  // value within the 16 palette indices.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) f.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((x * 7 + y * y * 3 + x * y) % 16);
  return f;
}

// A chunk with its length and check sum.
std::string chunk(const std::string& type, const std::string& data) {
  std::string out;
  // Most significant byte first, as PNG stores its integers: 13 becomes 00 00 00 0D.
  const auto put32 = [&out](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
  };
  // The length counts the data alone, while the check sum below covers type and data but not the
  // length.
  put32(static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  put32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return out;
}

TEST(Png, RoundTripIsExactAndIndexed) {
  test_support::TempDir dir;
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{37, 23}, std::pair{640, 480}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const Framebuffer screen = test_screen(w, h);
    ASSERT_TRUE(write_png(screen, "screen.png"));
    Framebuffer back;
    ASSERT_TRUE(read_png("screen.png", back));
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.pixels, screen.pixels);
    // A palette image (colour type 3) with the 16 colours as its palette.
    const std::string bytes = test_support::read_file("screen.png");
    // The 8-byte signature and the 25-byte IHDR chunk (length 4, type 4, data 13, check sum 4)
    // make 33 bytes, so the index 25 read below is in range.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The colour type follows signature 8, length 4, type 4, width 4, height 4 and bit depth 1:
    // offset 25.
    EXPECT_EQ(bytes[25], 3);
    const size_t plte = bytes.find("PLTE");
    ASSERT_NE(plte, std::string::npos);
    // Skipping the four letters of the type reaches the first colour; at three bytes each, colour
    // 9 starts 27 bytes further on.
    EXPECT_EQ(bytes.substr(plte + 4 + 9 * 3, 3), std::string("\x55\x55\xFF", 3));  // colour 9, light blue
  }
}

TEST(Png, WriteRefusesAnInconsistentScreenOrAnUnwritablePlace) {
  test_support::TempDir dir;
  Framebuffer bad = test_screen(4, 4);
  // Leaves 15 pixels for a 4 x 4 screen, so size and contents disagree.
  bad.pixels.pop_back();
  EXPECT_FALSE(write_png(bad, "bad.png"));
  EXPECT_FALSE(write_png(Framebuffer{0, 0, {}}, "empty.png"));
  EXPECT_FALSE(write_png(test_screen(4, 4), "no_such_folder/screen.png"));
  EXPECT_FALSE(std::filesystem::exists("bad.png"));
}

TEST(Png, DamagedForeignOrMissingFilesAreRefused) {
  test_support::TempDir dir;
  ASSERT_TRUE(write_png(test_screen(64, 48), "good.png"));
  const std::string good = test_support::read_file("good.png");
  const size_t idat = good.find("IDAT");
  ASSERT_NE(idat, std::string::npos);

  std::string flipped = good;
  // The chunk's data starts 4 bytes after its type, so this is the seventh data byte. XOR with a
  // non-zero value is sure to change it, and the stored check sum no longer fits.
  flipped[idat + 10] = static_cast<char>(flipped[idat + 10] ^ 0x5A);
  const std::string signature = good.substr(0, 8);
  // A header claiming 100000 x 100000 pixels and no picture data.
  std::string ihdr_data;
  for (const uint32_t v : {100000u, 100000u}) {
    for (int s = 24; s >= 0; s -= 8) ihdr_data += static_cast<char>((v >> s) & 0xFF);
  }
  // Bit depth 8, colour type 2 (RGB), then compression, filter and interlace 0. The explicit
  // length keeps the zero bytes, which would otherwise end the string.
  ihdr_data += std::string("\x08\x02\x00\x00\x00", 5);
  // The check sums are correct, so a bad one can't be the reason this file is refused.
  const std::string huge = signature + chunk("IHDR", ihdr_data) + chunk("IEND", "");

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"text", "Linkwright results\n"},
      {"signature only", signature},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"picture data damaged", flipped},
      {"huge header", huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::write_file("damaged.png", c.bytes);
    // Filled afresh for each case, so that a change made by one can't carry over into the next.
    Framebuffer screen = test_screen(3, 2);
    EXPECT_FALSE(read_png("damaged.png", screen));
    EXPECT_EQ(screen.width, 3);
    EXPECT_EQ(screen.pixels, test_screen(3, 2).pixels);
  }
  Framebuffer screen = test_screen(3, 2);
  EXPECT_FALSE(read_png("missing.png", screen));
  EXPECT_EQ(screen.pixels, test_screen(3, 2).pixels);
}

TEST(Png, ColoursOutsideThePaletteAreRefused) {
  test_support::TempDir dir;
  // An RGB picture in palette colours reads back; one pixel off by one in
  // red does not.
  std::vector<uint8_t> rgb;
  for (int k = 0; k < 16; ++k) {
    rgb.push_back(palette_rgb[k].r);
    rgb.push_back(palette_rgb[k].g);
    rgb.push_back(palette_rgb[k].b);
  }
  png_image image;
  // libpng's simplified interface needs the structure zeroed, with its version set, before use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 16;
  image.height = 1;
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 means tightly packed rows; the call returns 0 on failure.
  ASSERT_NE(png_image_write_to_file(&image, "rgb.png", 0, rgb.data(), 0, nullptr), 0);
  Framebuffer screen;
  ASSERT_TRUE(read_png("rgb.png", screen));
  std::vector<uint8_t> all(16);
  for (int k = 0; k < 16; ++k) all[k] = static_cast<uint8_t>(k);
  EXPECT_EQ(screen.pixels, all);

  // Three bytes a pixel puts the red of pixel 5 at index 15.
  rgb[3 * 5] = static_cast<uint8_t>(rgb[3 * 5] + 1);
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 16;
  image.height = 1;
  image.format = PNG_FORMAT_RGB;
  ASSERT_NE(png_image_write_to_file(&image, "off.png", 0, rgb.data(), 0, nullptr), 0);
  EXPECT_FALSE(read_png("off.png", screen));
  // The screen still holds the picture read from rgb.png, so the refused read changed no pixel.
  EXPECT_EQ(screen.pixels, all);
}

}  // namespace
