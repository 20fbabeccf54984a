// The graphics device: an 8-bit indexed framebuffer with the standard
// 16-colour palette and one current drawing state (colour, fill, line style,
// current point, viewport, text style), drawn on in pixel coordinates with
// y growing downwards. Every screen of the program draws only through here.
//
// Promises:
// - open_device() (the second half of open_graphics) resets the whole drawing
//   state to its defaults
//   (background 0, drawing colour 15, solid fill in 15, solid thin lines,
//   small font horizontal at user size 1/1 by 1/1, viewport = whole screen
//   with clipping, current point (0, 0)) and clears the screen; its result
//   code is read with graph_result().
// - Drawing is clipped to the viewport; nothing is ever written outside the
//   framebuffer whatever the coordinates.
// - Coordinates arrive as int; callers convert doubles with to_pixel()
//   (saturating, NaN-safe) before calling.
// - Circles and arcs are always solid; their width follows the line style.
//   Neither moves the current point.
// - The background colour is the colour of the screen's background at once,
//   as with a palette whose background entry is set: every pixel showing
//   the old background colour takes the new one, and clearing uses it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The standard palette numbers.
enum Colour : int16_t {
  black = 0,
  blue = 1,
  green = 2,
  cyan = 3,
  red = 4,
  magenta = 5,
  brown = 6,
  light_grey = 7,
  dark_grey = 8,
  light_blue = 9,
  light_green = 10,
  light_cyan = 11,
  light_red = 12,
  light_magenta = 13,
  yellow = 14,
  white = 15,
};

struct Rgb {
  uint8_t r, g, b;
};
// The usual EGA/VGA RGB values of the 16 colours.
extern const Rgb palette_rgb[16];

// Line styles as the program sets them: style, user pattern, thickness.
enum LineStyle : int16_t {
  solid_line = 0,
  dotted_line = 1,
  centre_line = 2,
  dashed_line = 3,
  user_line = 4,
};
constexpr int16_t norm_width = 1;   // 1 pixel
constexpr int16_t thick_width = 3;  // 3 pixels at 640 x 480, scaled with the screen
constexpr int16_t solid_fill = 1;

// Fonts and directions of set_text_style.
constexpr int16_t default_font = 0;
constexpr int16_t small_font = 2;
constexpr int16_t sans_serif_font = 3;
constexpr int16_t horiz_dir = 0;
constexpr int16_t vert_dir = 1;  // turned a quarter turn, reading upwards
constexpr int16_t user_char_size = 0;

// What registration can register: the display drivers and the fonts are
// built into the program.
enum class BuiltIn : int16_t { egavga_driver, cga_driver, small_stroked_font, sans_serif_stroked_font };

// Result codes of open_graphics (0 = success, negative = failure).
constexpr int16_t gr_ok = 0;
constexpr int16_t gr_no_init = -1;
constexpr int16_t gr_not_detected = -2;
constexpr int16_t gr_file_not_found = -3;
constexpr int16_t gr_invalid_driver = -4;
constexpr int16_t gr_no_load_mem = -5;
constexpr int16_t gr_font_not_found = -8;

// Converts a double to a pixel coordinate or any 16-bit quantity: drops the
// fraction toward zero and saturates to -32768..32767; NaN gives 0.
int16_t to_pixel(double value) noexcept;

struct Framebuffer {
  int width = 640;
  int height = 480;
  std::vector<uint8_t> pixels;  // width * height palette indices, row by row
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// --- registration and opening ----------------------------------------------
int16_t register_built_in(BuiltIn what);   // >= 0 success, negative failure
void fail_registration_for_test(BuiltIn what, bool fail);  // tests only
void set_screen_size(int width, int height);  // before open_graphics; default 640 x 480
// Opening is in two halves, so the device needs nothing of what shows it:
// open_graphics() (platform/display.h) checks device_can_open, asks the
// backend for a display of the requested size (device_display_missing when
// there is none) and then calls open_device, the state reset and clear.
bool device_can_open();         // false, with the result set, when the driver cannot be registered
void device_display_missing();  // the result of an open that found no display
int requested_screen_width();
int requested_screen_height();
void open_device();
int16_t graph_result();     // result of the last open (reading resets it to 0)
std::string graph_error_message(int16_t code);
void close_graphics();      // back to "text mode": the window is left to its backend
bool graphics_open();

int16_t get_max_x();
int16_t get_max_y();
const Framebuffer& framebuffer();
// Changes whenever the picture is replaced as a whole (opened, cleared, the
// background recoloured), so a layer that remembers pixels of the screen
// (the console's text over the graphics) can tell its copy is out of date.
uint64_t picture_generation();

// --- drawing state ----------------------------------------------------------
void set_viewport(int left, int top, int right, int bottom, bool clip);
void clear_device();    // whole screen to the background colour; current point (0, 0)
void clear_viewport();  // the viewport to the background colour; current point (0, 0)
void set_bk_colour(int16_t colour);  // recolours the background at once (see above)
int16_t get_bk_colour();
void set_colour(int16_t colour);
int16_t get_colour();
void set_fill_style(int16_t pattern, int16_t colour);
void set_line_style(int16_t style, uint16_t pattern, int16_t thickness);
// The line style in force, as set_line_style takes it, so a screen that
// must draw in its own style can put back the one it found.
struct LineSettings {
  int16_t style;
  uint16_t pattern;  // the user pattern (kept whatever the style)
  int16_t thickness;
};
LineSettings get_line_settings();
// How much larger than 640 x 480 the texts, the thick lines and the line
// patterns are drawn on this screen: the smaller of its two ratios to that
// size, so a text that fits its panel at 640 x 480 fits it at any size.
double size_factor();

// --- drawing ----------------------------------------------------------------
struct Point {
  int x, y;
};
void fill_poly(std::span<const Point> corners);  // filled in fill colour, outlined in drawing colour
void bar(int left, int top, int right, int bottom);  // filled, no border
void rectangle(int left, int top, int right, int bottom);
void move_to(int x, int y);
void line_to(int x, int y);
void line(int x1, int y1, int x2, int y2);  // does not move the current point
int get_x();
int get_y();
void circle(int x, int y, int radius);
void arc(int x, int y, int start_deg, int end_deg, int radius);
void put_pixel(int x, int y, int16_t colour);

// --- text -------------------------------------------------------------------
void set_text_style(int16_t font, int16_t direction, int16_t char_size);
void set_user_char_size(int16_t mult_x, int16_t div_x, int16_t mult_y, int16_t div_y);
void out_text_xy(int x, int y, const char* text);  // top-left corner at (x, y)
int text_height(const char* text);  // pixels, in the current text style
int text_width(const char* text);

// For tests: where each text drawn puts its ink, so a test can tell text
// pixels from everything else on the screen and check each text stays in
// its panel. Recording costs nothing while it is off.
struct TextInk {
  int x = 0, y = 0;  // the text's top-left corner, screen pixels
  std::string text;
  int left = 0, top = 0, right = -1, bottom = -1;  // every pixel it drew; right < left: none
  bool empty() const { return right < left; }
};
void record_text_ink(bool on);  // on: starts a new record
const std::vector<TextInk>& recorded_text_ink();

// --- the whole drawing state, so a layer (the console overlay) can draw and
// put everything back as it was ------------------------------------------------
struct GraphicsState;  // defined in graphics.cpp
class SavedGraphicsState {
 public:
  SavedGraphicsState();   // saves the current state
  ~SavedGraphicsState();  // restores it
  SavedGraphicsState(const SavedGraphicsState&) = delete;
  SavedGraphicsState& operator=(const SavedGraphicsState&) = delete;

 private:
  std::vector<uint8_t> saved_;  // opaque copy of the state
};
