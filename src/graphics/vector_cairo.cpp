// The vector writers through cairo (see vector_output.h): one drawing of the
// shapes on an SVG or a PDF surface that writes into memory.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "graphics/vector_output.h"
#include "graphics/vector_picture.h"

namespace {

// cairo calls this from C code, so a failed append must come back as a status, which finish then
// finds on the surface, and not as an exception. closure is the caller's output string and must
// outlive the surface.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

void set_colour(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// PathStep angles grow counter-clockwise on the screen and cairo's clockwise, hence the minus
// signs: an arc from 0 to pi / 2 is passed as 0 to -pi / 2 and ends at the top, (x, y - r). cairo
// adds the line from the current point to the arc's start, which gives a sector its first edge.
void trace(cairo_t* cr, const std::vector<PathStep>& path) {
  cairo_new_path(cr);
  for (const PathStep& s : path) {
    switch (s.kind) {
      case PathStep::Kind::move: cairo_move_to(cr, s.x, s.y); break;
      case PathStep::Kind::line: cairo_line_to(cr, s.x, s.y); break;
      // Counter-clockwise on the screen is cairo's negative direction.
      case PathStep::Kind::arc: cairo_arc_negative(cr, s.x, s.y, s.r, -s.a0, -s.a1); break;
      case PathStep::Kind::close: cairo_close_path(cr); break;
    }
  }
}

// The base picture as an image the size of the screen, a pixel per pixel.
void paint_image(cairo_t* cr, const VectorPicture& picture, const std::vector<uint8_t>& pixels) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  // Direct writes to the pixels must lie between this flush and cairo_surface_mark_dirty, or cairo
  // may work from stale contents.
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < picture.height; ++y) {
    // Rows lie stride bytes apart, as cairo chose, and a pixel is a native 32-bit word with red in
    // bits 16 to 23: (255, 128, 0) is stored as 0x00FF8000.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < picture.width; ++x) {
      const Rgb c = palette_rgb[pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + x] & 15];
      row[x] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
  }
  cairo_surface_mark_dirty(image);
  cairo_set_source_surface(cr, image, 0, 0);
  // The filter belongs to the pattern the call above has just made, so the order matters; nearest
  // keeps pixel edges hard when a PDF page scales the picture.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_surface_destroy(image);
}

void draw_picture(cairo_t* cr, const VectorPicture& picture) {
  cairo_save(cr);
  // Without this clip the background paint would cover the whole page, A4 margins included.
  cairo_rectangle(cr, 0, 0, picture.width, picture.height);
  cairo_clip(cr);
  set_colour(cr, picture.background);
  cairo_paint(cr);
  // Shapes in a row with the same clip share one clip group.
  bool clipped = false;
  ClipBox clip;
  for (const VectorShape& s : picture.shapes) {
    // Further cairo clips only shrink the current one, so moving to another box, or to none, takes
    // a restore first. Shapes clipped A, A, none, B open two groups, one for both A's and one for
    // B.
    if (clipped && (!s.clip || !(*s.clip == clip))) {
      cairo_restore(cr);
      clipped = false;
    }
    if (s.clip && !clipped) {
      cairo_save(cr);
      cairo_rectangle(cr, s.clip->x, s.clip->y, s.clip->width, s.clip->height);
      cairo_clip(cr);
      clipped = true;
      clip = *s.clip;
    }
    switch (s.paint) {
      case VectorShape::Paint::image:
        if (s.pixels != nullptr) paint_image(cr, picture, *s.pixels);
        break;
      case VectorShape::Paint::fill:
        trace(cr, s.path);
        set_colour(cr, s.colour);
        cairo_set_fill_rule(cr, s.even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
        break;
      case VectorShape::Paint::stroke:
        trace(cr, s.path);
        set_colour(cr, s.colour);
        cairo_set_line_width(cr, s.width);
        cairo_set_line_cap(cr, s.round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, s.round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
        // No dashes means a count of 0, which turns dashing off; without this call a solid line
        // would keep the dashes of the stroke before it.
        cairo_set_dash(cr, s.dashes.data(), static_cast<int>(s.dashes.size()), s.dash_offset);
        cairo_stroke(cr);
        break;
    }
  }
  if (clipped) cairo_restore(cr);
  cairo_restore(cr);
}

// Finishes the surface; the bytes written, or nothing when cairo failed.
std::string finish(cairo_surface_t* surface, cairo_t* cr, std::string& out) {
  // The drawing status has to be read while the context still exists. Finishing the surface then
  // sends the remaining bytes through append_bytes, so write errors and the complete output are
  // known only after that.
  const cairo_status_t drawing = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (drawing != CAIRO_STATUS_SUCCESS || status != CAIRO_STATUS_SUCCESS) return {};
  return std::move(out);
}

bool has_size(const DisplayList& list) { return list.width > 0 && list.height > 0; }

}  // namespace

std::string svg_of_drawing(const DisplayList& list) {
  if (!has_size(list)) return {};
  const VectorPicture picture = vector_picture(list);
  std::string out;
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(append_bytes, &out, picture.width, picture.height);
  cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  draw_picture(cr, picture);
  return finish(surface, cr, out);
}

bool vector_pdf_available() { return true; }

std::string pdf_of_drawings(std::span<const DisplayList> pages, PageLayout layout, const PdfInfo& info) {
  if (pages.empty()) return {};
  for (const DisplayList& list : pages)
    if (!has_size(list)) return {};
  std::string out;
  // The surface needs a size when it is created, so the first page lends its own; the loop sets
  // the size again for each page, before anything is drawn on it.
  const PagePlacement first = place_on_page(pages[0].width, pages[0].height, layout);
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append_bytes, &out, first.page_width, first.page_height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Linkwright");
  if (!info.title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
  if (!info.created.empty())
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, info.created.c_str());
  cairo_t* cr = cairo_create(surface);
  for (const DisplayList& list : pages) {
    const PagePlacement at = place_on_page(list.width, list.height, layout);
    cairo_pdf_surface_set_size(surface, at.page_width, at.page_height);
    // Translating before scaling keeps the offset in points. A 640 x 480 screen on A4 gets scale
    // 1.122 and offset (61.9, 28.3), so pixel (x, y) lands at (61.9 + 1.122 x, 28.3 + 1.122 y).
    // The restore keeps this out of the next page.
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_scale(cr, at.scale, at.scale);
    draw_picture(cr, vector_picture(list));
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  return finish(surface, cr, out);
}
