// The headless twin of the window (see headless.h).
#include "platform/headless.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>

#include "graphics/device.h"
#include "graphics/display_list.h"
#include "graphics/png.h"
#include "graphics/vector_output.h"
#include "platform/program_end.h"
#include "platform/vector_files.h"

// Runs the program without a window by replaying a script of key bytes, adding requested delays to
// a counter instead of sleeping, and keeping the pointer in plain fields. read_key and key_waiting
// share one place in the script, next_key_, and both can move it on. Key waits, delays and looks
// that pass over a busy byte go through write_shot, so snapshots are numbered in the order of
// these calls. present does nothing, since snapshots are taken from the device itself.
HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : options_(std::move(options)), keys_(options_.keys) {
  if (!options_.shots_dir.empty() && options_.shots_format != ShotFormat::png) record_drawing(true);
}

void HeadlessBackend::push_keys(std::string_view keys) { keys_.append(keys); }

size_t HeadlessBackend::keys_left() const { return keys_.size() - next_key_; }

void HeadlessBackend::write_shot() {
  if (options_.shots_dir.empty()) return;
  const char* extension = options_.shots_format == ShotFormat::svg   ? "svg"
                          : options_.shots_format == ShotFormat::pdf ? "pdf"
                                                                     : "png";
  char name[32];
  // The number is one past the snapshots written so far, 0001 for the first; a failed write leaves
  // the count alone, so the next snapshot tries the same number again.
  std::snprintf(name, sizeof name, "/%04d.%s", shots_written_ + 1, extension);
  const std::string path = options_.shots_dir + name;
  bool written = true;
  std::string why;
  switch (options_.shots_format) {
    case ShotFormat::png: written = write_png(framebuffer(), path); break;
    case ShotFormat::svg: why = write_svg_file(path, recorded_drawing()); break;
    case ShotFormat::pdf: why = write_pdf_file(path, std::span(&recorded_drawing(), 1), PageLayout::screen); break;
  }
  if (!written || !why.empty()) {
    std::fprintf(stderr, "linkwright: cannot write the snapshot %s%s%s\n", path.c_str(), why.empty() ? "" : ": ",
                 why.c_str());
    return;
  }
  ++shots_written_;
}

bool HeadlessBackend::open_display(int width, int height) { return width > 0 && height > 0; }

void HeadlessBackend::close_display() {}

void HeadlessBackend::present(const Framebuffer&) {}

int HeadlessBackend::read_key() {
  // Counted before the script is checked, so the wait that ends the run is included.
  ++key_waits_;
  if (next_key_ >= keys_.size()) {
    // The last screen is written by whoever ends the run, once; the note is
    // not console text, so that screen shows the run as it stopped.
    end_after_stderr_note(3, "input ended\n");
  }
  write_shot();
  // The cast keeps codes above 127 positive where char is signed: 255 would otherwise come back as
  // -1.
  return static_cast<unsigned char>(keys_[next_key_++]);
}

bool HeadlessBackend::key_waiting() {
  auto busy_at = [&](size_t k) { return k < keys_.size() && static_cast<unsigned char>(keys_[k]) == headless_busy_key; };
  if (!busy_at(next_key_)) return false;
  // With 255, 255, 13 left, the first look uses up one byte and returns false; the second finds 13
  // next and returns true, leaving its 255 for read_key.
  if (busy_at(next_key_ + 1)) {
    // A look the user let pass: one byte of the script, one snapshot.
    ++next_key_;
    write_shot();
    return false;
  }
  return true;
}

void HeadlessBackend::wait(int milliseconds) {
  const int ms = std::max(0, milliseconds);
  delays_.push_back(ms);
  virtual_time_ms_ += ms;
  write_shot();
}

void HeadlessBackend::set_mouse(int16_t column, int16_t row, int16_t buttons) {
  mouse_x_ = column;
  mouse_y_ = row;
  buttons_ = buttons;
}

void HeadlessBackend::mouse_show() { mouse_visible_ = true; }
void HeadlessBackend::mouse_hide() { mouse_visible_ = false; }

int16_t HeadlessBackend::mouse_read(int16_t& column, int16_t& row) {
  // Limits are applied only to the reported position; the stored one stays as it was set.
  column = limits_.clamp_x(mouse_x_);
  row = limits_.clamp_y(mouse_y_);
  return buttons_;
}

void HeadlessBackend::mouse_set_position(int16_t column, int16_t row) {
  mouse_x_ = column;
  mouse_y_ = row;
}

void HeadlessBackend::mouse_limit_x(int16_t min, int16_t max) {
  limits_.limit_x(min, max);
}

void HeadlessBackend::mouse_limit_y(int16_t min, int16_t max) {
  limits_.limit_y(min, max);
}

HeadlessBackend& use_headless(HeadlessOptions options) {
  auto b = std::make_unique<HeadlessBackend>(std::move(options));
  // Taken before the move, which leaves b empty.
  HeadlessBackend& ref = *b;
  install_backend(std::move(b));
  return ref;
}
