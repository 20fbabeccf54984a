// Writing and reading the screen as a PNG file.
#pragma once

#include <string>

#include "graphics/device.h"

// Writes the framebuffer as an indexed PNG with the standard palette.
bool write_png(const Framebuffer& screen, const std::string& path);
// Reads a PNG written by write_png (or any 8-bit indexed or RGB PNG) into
// palette indices; false if the file is missing, damaged or holds a colour
// outside the palette. Only builds with libpng have it (the web page's has
// none, and nothing in the program reads a PNG).
bool read_png(const std::string& path, Framebuffer& screen);
