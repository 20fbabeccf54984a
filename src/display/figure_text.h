// Formatting one figure into a screen line, with a dash in its place when
// it cannot be computed.
#pragma once

#include <optional>
#include <string>

// format holds exactly one floating conversion such as "%6.2f" (and any
// number of "%%"). With a value, the text is the format applied to it; with
// none, the conversion is replaced by "-" right-aligned in the conversion's
// width (left-aligned for a "-" flag), so the line keeps its layout.
std::string format_figure(const char* format, std::optional<double> value);
