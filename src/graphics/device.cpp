// The graphics device (see device.h): the drawing state, the viewport
// arithmetic and the stroke-font text, on top of the rasteriser.
//
// Sizes are given for a screen of 640 x 480. On any other screen the text
// sizes, the thick line width and the pattern pitch scale by the smaller of
// the two ratios of its size to that one, while the screens' positions scale
// each way on its own: a text that fits its panel at 640 x 480 therefore fits
// it at every size, tall or wide, instead of running into its neighbours.
#include "graphics/device.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "graphics/display_list.h"
#include "graphics/raster.h"
#include "graphics/stroke_font.h"

const Rgb palette_rgb[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

int16_t to_pixel(double value) noexcept {
  if (std::isnan(value)) return 0;
  if (value >= 32767.0) return 32767;
  if (value <= -32768.0) return -32768;
  return static_cast<int16_t>(value);  // in range: drops the fraction toward zero
}

// Everything a drawing operation reads; plain data so it can be saved and
// put back byte for byte.
struct GraphicsState {
  int16_t bk_colour = black;
  int16_t colour = white;
  int16_t fill_pattern = solid_fill;
  int16_t fill_colour = white;
  int16_t line_style = solid_line;
  uint16_t user_pattern = 0xFFFF;
  int16_t line_thickness = norm_width;
  int cp_x = 0, cp_y = 0;  // current point, viewport coordinates
  int vp_left = 0, vp_top = 0, vp_right = 639, vp_bottom = 479;
  bool vp_clip = true;
  int16_t font = small_font;
  int16_t direction = horiz_dir;
  int16_t char_size = user_char_size;
  int16_t mult_x = 1, div_x = 1, mult_y = 1, div_y = 1;
};
static_assert(std::is_trivially_copyable_v<GraphicsState>);

namespace {

// The device: the screen and its state. One program-wide instance.
struct Device {
  Framebuffer screen{640, 480, std::vector<uint8_t>(640u * 480u, 0)};
  int requested_width = 640;
  int requested_height = 480;
  bool open = false;
  int16_t result = gr_no_init;
  bool registration_fails[4] = {false, false, false, false};
  GraphicsState state;
  uint64_t picture_generation = 0;
  bool recording_text_ink = false;
  std::vector<TextInk> text_ink;
  bool recording_drawing = false;
  DrawingRecorder drawing;
};

Device& device() {
  static Device d;
  return d;
}

GraphicsState& st() { return device().state; }

// The display list, when it is being kept and the operation draws.
DrawingRecorder* drawing_of_open_screen() {
  Device& d = device();
  return d.recording_drawing && d.open ? &d.drawing : nullptr;
}

void after_recorded(DrawingRecorder& r) { r.keep_within_limit(device().screen); }

int scaled_at_least_one(double pixels_at_640) {
  const double v = std::floor(pixels_at_640 * size_factor() + 0.5);
  return static_cast<int>(std::clamp(v, 1.0, 1000.0));
}

uint8_t colour_index(int16_t colour) { return static_cast<uint8_t>(colour & 15); }

// The rectangle drawing is confined to: the viewport when clipping is on,
// the screen otherwise, and always within the framebuffer.
ClipRect clip_rect() {
  const Device& d = device();
  ClipRect c{0, 0, d.screen.width - 1, d.screen.height - 1};
  if (st().vp_clip) {
    c.left = std::max(c.left, st().vp_left);
    c.top = std::max(c.top, st().vp_top);
    c.right = std::min(c.right, st().vp_right);
    c.bottom = std::min(c.bottom, st().vp_bottom);
  }
  return c;
}

int64_t abs_x(int x) { return static_cast<int64_t>(x) + st().vp_left; }
int64_t abs_y(int y) { return static_cast<int64_t>(y) + st().vp_top; }

uint16_t style_pattern() {
  switch (st().line_style) {
    case dotted_line: return 0xCCCC;
    case centre_line: return 0xFC78;
    case dashed_line: return 0xF8F8;
    case user_line: return st().user_pattern;
    default: return 0xFFFF;
  }
}

// Any thickness above normal draws thick lines.
int line_width() { return st().line_thickness > norm_width ? scaled_at_least_one(thick_width) : 1; }

Pen line_pen() {
  Pen p;
  p.colour = colour_index(st().colour);
  p.pattern = style_pattern();
  p.bit_length = scaled_at_least_one(1);
  p.width = line_width();
  return p;
}

void draw_line_abs(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
  if (!device().open) return;
  const ClipRect clip = clip_rect();
  raster_line(device().screen, clip, x1, y1, x2, y2, pen);
  if (DrawingRecorder* r = drawing_of_open_screen()) {
    r->line(x1, y1, x2, y2, pen, clip);
    after_recorded(*r);
  }
}

// --- text -------------------------------------------------------------------

const StrokeFont& current_font() { return st().font == sans_serif_font ? sans_stroke_font : small_stroke_font; }

// Font units to pixels at 640 x 480. The small font at the user size 1/1 by
// 3/2 puts capitals 8 pixels tall and keeps the densest summary lines
// inside their panels; a fixed size n draws n/4 of a title-sized letter.
constexpr double user_unit = 0.26;
constexpr double fixed_unit = 0.25;

struct TextScale {
  double across, up;
};

TextScale text_scale() {
  const double f = size_factor();
  const GraphicsState& s = st();
  if (s.char_size == user_char_size) {
    const double ax = s.div_x != 0 ? static_cast<double>(s.mult_x) / s.div_x : 1.0;
    const double ay = s.div_y != 0 ? static_cast<double>(s.mult_y) / s.div_y : 1.0;
    return {f * user_unit * std::clamp(ax, 0.0, 100.0), f * user_unit * std::clamp(ay, 0.0, 100.0)};
  }
  const double n = std::clamp<int>(s.char_size, 1, 10);
  return {f * fixed_unit * n, f * fixed_unit * n};
}

// A character the font has no glyph for (a line end, a control or
// non-ASCII byte) takes no room and draws nothing.
constexpr StrokeGlyph no_glyph{0, 0, 0, 0};

const StrokeGlyph& glyph_of(const StrokeFont& font, unsigned char c) {
  if (c < stroke_first_code || c >= stroke_first_code + font.glyph_count) return no_glyph;
  return font.glyphs[c - stroke_first_code];
}

int64_t round_pixel(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::floor(std::clamp(v, -1.0e9, 1.0e9) + 0.5));
}

double text_advance_units(const StrokeFont& font, const char* text) {
  double units = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const StrokeGlyph& g = glyph_of(font, static_cast<unsigned char>(*p));
    units += g.right - g.left;
  }
  return units;
}

}  // namespace

// --- registration and opening ----------------------------------------------

int16_t register_built_in(BuiltIn what) {
  const auto i = static_cast<size_t>(what);
  if (i >= 4) return gr_invalid_driver;
  if (device().registration_fails[i]) {
    return what == BuiltIn::egavga_driver || what == BuiltIn::cga_driver ? gr_invalid_driver
                                                                         : gr_font_not_found;
  }
  return static_cast<int16_t>(i);
}

void fail_registration_for_test(BuiltIn what, bool fail) {
  const auto i = static_cast<size_t>(what);
  if (i < 4) device().registration_fails[i] = fail;
}

void set_screen_size(int width, int height) {
  device().requested_width = std::clamp(width, 1, 16384);
  device().requested_height = std::clamp(height, 1, 16384);
}

bool device_can_open() {
  Device& d = device();
  // Detection finds a VGA screen, which only the VGA driver can drive. The
  // fonts are compiled in as well, so a font whose registration failed is
  // still there to draw with: only that failure is reported, by the caller.
  if (d.registration_fails[static_cast<size_t>(BuiltIn::egavga_driver)]) {
    d.result = gr_invalid_driver;
    return false;
  }
  return true;
}

void device_display_missing() { device().result = gr_not_detected; }

int requested_screen_width() { return device().requested_width; }
int requested_screen_height() { return device().requested_height; }

void open_device() {
  Device& d = device();
  d.screen.width = d.requested_width;
  d.screen.height = d.requested_height;
  d.screen.pixels.assign(static_cast<size_t>(d.screen.width) * static_cast<size_t>(d.screen.height), 0);
  d.state = GraphicsState{};
  d.state.vp_right = d.screen.width - 1;
  d.state.vp_bottom = d.screen.height - 1;
  d.open = true;
  d.result = gr_ok;
  ++d.picture_generation;
  clear_device();
}

int16_t graph_result() {
  const int16_t r = device().result;
  device().result = gr_ok;
  return r;
}

std::string graph_error_message(int16_t code) {
  switch (code) {
    case gr_ok: return "No error";
    case gr_no_init: return "Graphics not initialised";
    case gr_not_detected: return "Graphics hardware not detected";
    case gr_file_not_found: return "Device driver file not found";
    case gr_invalid_driver: return "Invalid device driver";
    case gr_no_load_mem: return "Not enough memory to load driver";
    case gr_font_not_found: return "Font not found";
    default: return "Graphics error (" + std::to_string(code) + ")";
  }
}

void close_graphics() { device().open = false; }

bool graphics_open() { return device().open; }

int16_t get_max_x() { return static_cast<int16_t>(std::min(device().screen.width - 1, 32767)); }
int16_t get_max_y() { return static_cast<int16_t>(std::min(device().screen.height - 1, 32767)); }

const Framebuffer& framebuffer() { return device().screen; }

uint64_t picture_generation() { return device().picture_generation; }

// --- drawing state ----------------------------------------------------------

void set_viewport(int left, int top, int right, int bottom, bool clip) {
  const Framebuffer& fb = device().screen;
  // A viewport off the screen is refused, as a display driver would.
  if (left < 0 || top < 0 || right >= fb.width || bottom >= fb.height || left > right || top > bottom) return;
  GraphicsState& s = st();
  s.vp_left = left;
  s.vp_top = top;
  s.vp_right = right;
  s.vp_bottom = bottom;
  s.vp_clip = clip;
  s.cp_x = 0;
  s.cp_y = 0;
}

void clear_device() {
  Framebuffer& fb = device().screen;
  std::fill(fb.pixels.begin(), fb.pixels.end(), colour_index(st().bk_colour));
  if (device().recording_drawing) device().drawing.clear(fb.width, fb.height, colour_index(st().bk_colour));
  ++device().picture_generation;
  st().cp_x = 0;
  st().cp_y = 0;
}

void clear_viewport() {
  const GraphicsState& s = st();
  const ClipRect screen{0, 0, device().screen.width - 1, device().screen.height - 1};
  raster_fill_rect(device().screen, screen, s.vp_left, s.vp_top, s.vp_right, s.vp_bottom, colour_index(s.bk_colour));
  if (device().recording_drawing) {
    device().drawing.rect(s.vp_left, s.vp_top, s.vp_right, s.vp_bottom, colour_index(s.bk_colour), screen);
    after_recorded(device().drawing);
  }
  ++device().picture_generation;
  st().cp_x = 0;
  st().cp_y = 0;
}

// The background takes the new colour at once, so a screen cleared before
// its background colour is set still stands on that colour. Whatever was
// drawn in the old background colour goes with it, as with a palette entry.
void set_bk_colour(int16_t colour) {
  Device& d = device();
  const auto next = static_cast<int16_t>(colour & 15);
  if (d.open && next != st().bk_colour) {
    std::replace(d.screen.pixels.begin(), d.screen.pixels.end(), colour_index(st().bk_colour), colour_index(next));
    if (d.recording_drawing) d.drawing.recolour(colour_index(st().bk_colour), colour_index(next));
    ++d.picture_generation;
  }
  st().bk_colour = next;
}
int16_t get_bk_colour() { return st().bk_colour; }
void set_colour(int16_t colour) { st().colour = static_cast<int16_t>(colour & 15); }
int16_t get_colour() { return st().colour; }

void set_fill_style(int16_t pattern, int16_t colour) {
  st().fill_pattern = pattern;
  st().fill_colour = static_cast<int16_t>(colour & 15);
}

void set_line_style(int16_t style, uint16_t pattern, int16_t thickness) {
  if (style < solid_line || style > user_line) return;
  st().line_style = style;
  if (style == user_line) st().user_pattern = pattern;
  st().line_thickness = thickness;
}

double size_factor() {
  const Framebuffer& s = device().screen;
  return std::min(s.width / 640.0, s.height / 480.0);
}

LineSettings get_line_settings() { return {st().line_style, st().user_pattern, st().line_thickness}; }

// --- drawing ----------------------------------------------------------------

namespace {
// The empty fill pattern fills with the background, every other one solid.
uint8_t fill_index() { return st().fill_pattern == 0 ? colour_index(st().bk_colour) : colour_index(st().fill_colour); }
}  // namespace

void fill_poly(std::span<const Point> corners) {
  if (!device().open || corners.empty()) return;
  std::vector<Point64> abs;
  abs.reserve(corners.size());
  for (const Point& p : corners) abs.push_back({abs_x(p.x), abs_y(p.y)});
  raster_polygon_interior(device().screen, clip_rect(), abs, fill_index());
  if (DrawingRecorder* r = drawing_of_open_screen()) {
    r->polygon(abs, fill_index(), clip_rect());
    after_recorded(*r);
  }
  const Pen pen = line_pen();
  for (size_t k = 0; k < abs.size(); ++k) {
    const Point64& a = abs[k];
    const Point64& b = abs[(k + 1) % abs.size()];
    draw_line_abs(a.x, a.y, b.x, b.y, pen);
  }
}

void bar(int left, int top, int right, int bottom) {
  if (!device().open) return;
  raster_fill_rect(device().screen, clip_rect(), abs_x(left), abs_y(top), abs_x(right), abs_y(bottom),
                   fill_index());
  if (DrawingRecorder* r = drawing_of_open_screen()) {
    r->rect(abs_x(left), abs_y(top), abs_x(right), abs_y(bottom), fill_index(), clip_rect());
    after_recorded(*r);
  }
}

void rectangle(int left, int top, int right, int bottom) {
  const Pen pen = line_pen();
  const int64_t l = abs_x(left), t = abs_y(top), r = abs_x(right), b = abs_y(bottom);
  draw_line_abs(l, t, r, t, pen);
  draw_line_abs(r, t, r, b, pen);
  draw_line_abs(r, b, l, b, pen);
  draw_line_abs(l, b, l, t, pen);
}

void move_to(int x, int y) {
  st().cp_x = x;
  st().cp_y = y;
}

void line_to(int x, int y) {
  draw_line_abs(abs_x(st().cp_x), abs_y(st().cp_y), abs_x(x), abs_y(y), line_pen());
  st().cp_x = x;
  st().cp_y = y;
}

void line(int x1, int y1, int x2, int y2) { draw_line_abs(abs_x(x1), abs_y(y1), abs_x(x2), abs_y(y2), line_pen()); }

int get_x() { return st().cp_x; }
int get_y() { return st().cp_y; }

void circle(int x, int y, int radius) {
  if (!device().open) return;
  raster_arc(device().screen, clip_rect(), abs_x(x), abs_y(y), radius, line_width(), true, 0, 360,
             colour_index(st().colour));
  if (DrawingRecorder* r = drawing_of_open_screen()) {
    r->arc(abs_x(x), abs_y(y), radius, line_width(), true, 0, 360, colour_index(st().colour), clip_rect());
    after_recorded(*r);
  }
}

void arc(int x, int y, int start_deg, int end_deg, int radius) {
  if (!device().open) return;
  raster_arc(device().screen, clip_rect(), abs_x(x), abs_y(y), radius, line_width(), false, start_deg, end_deg,
             colour_index(st().colour));
  if (DrawingRecorder* r = drawing_of_open_screen()) {
    r->arc(abs_x(x), abs_y(y), radius, line_width(), false, start_deg, end_deg, colour_index(st().colour),
           clip_rect());
    after_recorded(*r);
  }
}

void put_pixel(int x, int y, int16_t colour) {
  if (!device().open) return;
  const ClipRect c = clip_rect();
  const int64_t ax = abs_x(x), ay = abs_y(y);
  if (ax < c.left || ax > c.right || ay < c.top || ay > c.bottom) return;
  device().screen.pixels[static_cast<size_t>(ay) * static_cast<size_t>(device().screen.width) +
                         static_cast<size_t>(ax)] = colour_index(colour);
  if (DrawingRecorder* r = drawing_of_open_screen()) {
    r->rect(ax, ay, ax, ay, colour_index(colour), c);
    after_recorded(*r);
  }
}

// --- text -------------------------------------------------------------------

void set_text_style(int16_t font, int16_t direction, int16_t char_size) {
  GraphicsState& s = st();
  s.font = font == sans_serif_font ? sans_serif_font : small_font;
  s.direction = direction == vert_dir ? vert_dir : horiz_dir;
  s.char_size = static_cast<int16_t>(std::clamp<int>(char_size, 0, 10));
}

void set_user_char_size(int16_t mult_x, int16_t div_x, int16_t mult_y, int16_t div_y) {
  GraphicsState& s = st();
  // A zero or negative factor would draw nothing sensible; it keeps 1/1.
  const bool across_ok = mult_x > 0 && div_x > 0;
  const bool up_ok = mult_y > 0 && div_y > 0;
  s.mult_x = across_ok ? mult_x : 1;
  s.div_x = across_ok ? div_x : 1;
  s.mult_y = up_ok ? mult_y : 1;
  s.div_y = up_ok ? div_y : 1;
}

int text_height(const char* text) {
  if (text == nullptr) return 0;
  const StrokeFont& font = current_font();
  return static_cast<int>(round_pixel((font.baseline - font.cap_top) * text_scale().up));
}

int text_width(const char* text) {
  if (text == nullptr) return 0;
  return static_cast<int>(round_pixel(text_advance_units(current_font(), text) * text_scale().across));
}

void out_text_xy(int x, int y, const char* text) {
  if (!device().open || text == nullptr) return;
  const StrokeFont& font = current_font();
  const TextScale scale = text_scale();
  const bool vertical = st().direction == vert_dir;
  const ClipRect clip = clip_rect();
  Pen pen;
  pen.colour = colour_index(st().colour);
  pen.width = scaled_at_least_one(1);
  PixelBox ink;
  if (device().recording_text_ink) pen.ink = &ink;
  const int64_t left = abs_x(x), top = abs_y(y);
  // Reading upwards the text is turned a quarter turn counter-clockwise
  // about its box: it starts at the bottom of the box, its tops face left.
  const int64_t length = vertical ? text_width(text) : 0;
  auto to_screen = [&](double along, double down, int64_t& px, int64_t& py) {
    const int64_t a = round_pixel(along * scale.across);
    const int64_t d = round_pixel(down * scale.up);
    if (vertical) {
      px = left + d;
      py = top + length - a;
    } else {
      px = left + a;
      py = top + d;
    }
  };
  // The display list keeps the same strokes, point for point.
  DrawingRecorder* drawing = drawing_of_open_screen();
  if (drawing != nullptr) drawing->begin_text();
  double pen_along = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const StrokeGlyph& g = glyph_of(font, static_cast<unsigned char>(*p));
    bool have_last = false;
    int64_t lx = 0, ly = 0;
    if (drawing != nullptr) drawing->text_pen_up();
    for (int k = 0; k < g.count; ++k) {
      const int8_t gx = font.coords[2 * (g.first + k)];
      const int8_t gy = font.coords[2 * (g.first + k) + 1];
      if (gx == stroke_pen_up) {
        have_last = false;
        if (drawing != nullptr) drawing->text_pen_up();
        continue;
      }
      int64_t px = 0, py = 0;
      to_screen(pen_along + (gx - g.left), gy - font.cap_top, px, py);
      if (have_last) raster_line(device().screen, clip, lx, ly, px, py, pen);
      if (drawing != nullptr) drawing->text_point(px, py);
      lx = px;
      ly = py;
      have_last = true;
    }
    pen_along += g.right - g.left;
  }
  if (drawing != nullptr) {
    drawing->end_text(pen.colour, pen.width, clip);
    after_recorded(*drawing);
  }
  if (device().recording_text_ink) {
    // The corner may lie far off the screen; the ink always lies on it.
    TextInk t;
    t.x = static_cast<int>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
    t.y = static_cast<int>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
    t.text = text;
    t.left = static_cast<int>(ink.left);
    t.top = static_cast<int>(ink.top);
    t.right = static_cast<int>(ink.right);
    t.bottom = static_cast<int>(ink.bottom);
    device().text_ink.push_back(std::move(t));
  }
}

void record_text_ink(bool on) {
  device().recording_text_ink = on;
  device().text_ink.clear();
}

const std::vector<TextInk>& recorded_text_ink() { return device().text_ink; }

// --- the display list -------------------------------------------------------

void record_drawing(bool on) {
  Device& d = device();
  d.recording_drawing = on;
  if (!on) {
    d.drawing.release();
    return;
  }
  const uint8_t background = colour_index(st().bk_colour);
  d.drawing.clear(d.screen.width, d.screen.height, background);
  // Whatever is on the screen already is the picture the list starts from.
  const bool drawn_on = std::any_of(d.screen.pixels.begin(), d.screen.pixels.end(),
                                    [&](uint8_t p) { return p != background; });
  if (drawn_on) d.drawing.fold_into(d.screen);
}

bool recording_drawing() { return device().recording_drawing; }

const DisplayList& recorded_drawing() {
  static const DisplayList none;
  Device& d = device();
  return d.recording_drawing ? d.drawing.list() : none;
}

void set_drawing_limit(size_t operations) { device().drawing.set_limit(std::max<size_t>(1, operations)); }

// --- saved state ------------------------------------------------------------

SavedGraphicsState::SavedGraphicsState() : saved_(sizeof(GraphicsState)) {
  std::memcpy(saved_.data(), &st(), sizeof(GraphicsState));
}

SavedGraphicsState::~SavedGraphicsState() { std::memcpy(&st(), saved_.data(), sizeof(GraphicsState)); }
