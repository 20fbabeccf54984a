// The vector writers of the build without cairo (the web page): the SVG is
// our own writer's, and there is no PDF (see vector_output.h).
#include "graphics/vector_output.h"

std::string svg_of_drawing(const DisplayList& list) { return plain_svg_of_drawing(list); }

bool vector_pdf_available() { return false; }

std::string pdf_of_drawings(std::span<const DisplayList>, PageLayout, const PdfInfo&) { return {}; }
