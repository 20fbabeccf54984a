// Screens as PNG files, through libpng's simplified interface: written as
// 8-bit indexed images with the 16-colour palette, read back as RGB and
// mapped to the palette exactly.
#include "graphics/png.h"

#include <png.h>

#include <cstring>
#include <vector>

bool write_png(const Framebuffer& screen, const std::string& path) {
  if (screen.width <= 0 || screen.height <= 0 ||
      screen.pixels.size() != static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height)) {
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(screen.width);
  image.height = static_cast<png_uint_32>(screen.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  uint8_t colormap[16 * 3];
  for (int i = 0; i < 16; ++i) {
    colormap[3 * i] = palette_rgb[i].r;
    colormap[3 * i + 1] = palette_rgb[i].g;
    colormap[3 * i + 2] = palette_rgb[i].b;
  }
  // Indices above 15 never occur in a framebuffer; masked all the same so
  // the colormap is never read past its end.
  std::vector<uint8_t> indices(screen.pixels.size());
  for (size_t k = 0; k < indices.size(); ++k) indices[k] = screen.pixels[k] & 15;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, indices.data(), screen.width, colormap);
  png_image_free(&image);
  return ok != 0;
}

bool read_png(const std::string& path, Framebuffer& screen) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  // A screen never exceeds this; a larger header is a damaged or foreign file.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return false;
  }
  Framebuffer result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels.resize(static_cast<size_t>(result.width) * static_cast<size_t>(result.height));
  for (size_t k = 0; k < result.pixels.size(); ++k) {
    const uint8_t* px = &rgb[3 * k];
    int found = -1;
    for (int i = 0; i < 16 && found < 0; ++i) {
      if (palette_rgb[i].r == px[0] && palette_rgb[i].g == px[1] && palette_rgb[i].b == px[2]) found = i;
    }
    if (found < 0) {
      png_image_free(&image);
      return false;
    }
    result.pixels[k] = static_cast<uint8_t>(found);
  }
  png_image_free(&image);
  screen = std::move(result);
  return true;
}
