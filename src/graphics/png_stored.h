// A PNG encoder of our own that needs no compression library: the screen as
// an 8-bit indexed image with the standard palette, its pixels in stored
// (uncompressed) deflate blocks. Any PNG reader takes it; it serves builds
// without libpng, such as the web page's.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/device.h"

// The whole file; empty when the framebuffer's size and pixels disagree.
std::vector<uint8_t> encode_png_stored(const Framebuffer& screen);
