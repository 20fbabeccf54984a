// Screens as vector graphics: a display list (display_list.h) written as
// SVG or as PDF. Lines are lines, the stroke font's letters are paths, the
// colours are the palette's exactly, and the picture has the screen's
// proportions. Both formats come from one drawing by cairo on the desktop;
// the web page's build has no cairo and writes its SVG with a small writer
// of our own from the same shapes (vector_picture.h), so the two rasterise
// alike.
//
// A screen's SVG is drawn a pixel per pixel: width and height in px, the
// viewBox the screen's pixels. A PDF page is either the screen's size at a
// point per pixel (PageLayout::screen) or an A4 sheet (PageLayout::a4),
// turned to the picture's orientation (landscape for a screen wider than
// tall), with the picture centred inside 10 mm margins as large as fits.
//
// A printable document of several pages, one per drawing, drawn with the
// device open (platform/display.h's open_graphics; headless will do, at the
// screen size the pages are drawn for, set_screen_size before):
//
//   record_drawing(true);                 // graphics/display_list.h
//   std::vector<DisplayList> pages;
//   for (each page) {
//     clear_device();
//     ... draw the page through the device as any screen is drawn ...
//     pages.push_back(recorded_drawing());
//   }
//   record_drawing(false);
//   std::string pdf = pdf_of_drawings(pages, PageLayout::a4);
//
// then write it with write_pdf_file (platform/vector_files.h), which
// replaces a file only whole.
#pragma once

#include <span>
#include <string>

#include "graphics/display_list.h"

// The SVG of one screen: cairo's where the build has it, else ours.
std::string svg_of_drawing(const DisplayList& list);
// Our own SVG writer's, in every build.
std::string plain_svg_of_drawing(const DisplayList& list);

// True when the build has cairo, and so PDF (not the web page's build).
bool vector_pdf_available();

enum class PageLayout {
  screen,  // a point per pixel, the page the screen's size
  a4,      // A4 in the picture's orientation, the picture fitted inside 10 mm margins
};

// Where a picture of width x height pixels lies on its page, in points
// (1/72 inch) from the page's top-left corner: a pixel is scale points.
struct PagePlacement {
  double page_width = 0, page_height = 0;
  double scale = 1;
  double x = 0, y = 0;
};
PagePlacement place_on_page(int width, int height, PageLayout layout);

// What a PDF says of itself besides its pages. An empty field is left to
// cairo (the creation date is then the time of writing, so two runs differ).
struct PdfInfo {
  std::string title;
  std::string created;  // ISO 8601, "2024-05-01T00:00:00Z"
};

// A PDF of one page per drawing, in order; empty when it cannot be made (no
// cairo in this build, no drawing, a list without a size, or cairo failed).
std::string pdf_of_drawings(std::span<const DisplayList> pages, PageLayout layout, const PdfInfo& info = {});
