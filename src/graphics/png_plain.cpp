// Screens as PNG files without libpng (the web page's build): written by our
// own uncompressed encoder. Reading PNG files needs libpng and is left out
// of such a build: nothing in the program reads one.
#include <cstdio>

#include "graphics/png.h"
#include "graphics/png_stored.h"

bool write_png(const Framebuffer& screen, const std::string& path) {
  const std::vector<uint8_t> png = encode_png_stored(screen);
  if (png.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  return std::fclose(file) == 0 && written;
}
