// What the dialog tests share: a fresh temporary folder and pass for every
// test, record files written and read back byte by byte, and a
// backend that keeps a copy of the screen at every key the program reads.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/engine_dialog.h"
#include "dialogs/pass.h"
#include "records/dimension_table.h"
#include "records/engine_record.h"
#include "records/record_file.h"
#include "panels/panel.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "graphics/device.h"
#include "platform/program_end.h"
#include "support/record_support.h"
#include "support/script_backend.h"
#include "support/test_support.h"

namespace dialog_test {

using test_support::read_file;
using test_support::run_to_end;
using test_support::TempDir;
using test_support::write_file;

// A gear with every field distinct, so a field stored in the wrong place
// shows, and with valve settings the screens can draw.
inline GearModel numbered_gear(double base) {
  GearModel g = test_support::numbered_gear(base);
  g.admission = 1;
  g.rocker_type = -1;
  return g;
}

using test_support::make_record;

inline std::string file_bytes(const std::vector<EngineRecord>& records) {
  return test_support::record_file_bytes(records);
}

inline void write_records(const std::vector<EngineRecord>& records,
                          const char* path = data_file_name) {
  write_file(path, file_bytes(records));
}

// The whole records of a file, decoded from its bytes.
inline std::vector<EngineRecord> read_records(const char* path = data_file_name) {
  const std::string bytes = read_file(path);
  std::vector<EngineRecord> records;
  for (size_t at = 0; at + record_size <= bytes.size(); at += record_size) {
    std::array<uint8_t, record_size> b{};
    std::memcpy(b.data(), bytes.data() + at, record_size);
    records.push_back(decode_record(b));
  }
  return records;
}

inline std::vector<std::string> names_of(const std::vector<EngineRecord>& records) {
  std::vector<std::string> names;
  for (const EngineRecord& r : records) names.push_back(record_name(r));
  return names;
}

// The texts appear in the transcript in this order.
inline ::testing::AssertionResult shows_in_order(const std::vector<std::string>& texts) {
  const std::string& t = console_transcript();
  size_t at = 0;
  for (const std::string& text : texts) {
    const size_t found = t.find(text, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "missing (in order) \"" << text << "\" in console:\n"
                                           << t;
    at = found + text.size();
  }
  return ::testing::AssertionSuccess();
}

// A rectangle of pixels, edges included.
struct Box {
  int left, top, right, bottom;
};

inline bool same_box(const Framebuffer& a, const Framebuffer& b, Box box) {
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x)
      if (a.at(x, y) != b.at(x, y)) return false;
  return true;
}

inline int count_colour(const Framebuffer& f, Box box, uint8_t colour) {
  int n = 0;
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x) n += f.at(x, y) == colour;
  return n;
}

// Scripted keys like the headless backend, keeping a copy of the screen as
// it stood at every key read, so a test can look at what the user saw when
// asked for a key.
class ScreenAtKeys final : public test_support::ScriptBackend {
 public:
  explicit ScreenAtKeys(std::string keys) : keys_(std::move(keys)) {}
  int read_key() override {
    screens.push_back(framebuffer());
    if (next_ >= keys_.size()) end_program(3);
    return static_cast<unsigned char>(keys_[next_++]);
  }
  void wait(int milliseconds) override { delays.push_back(milliseconds); }

  std::vector<Framebuffer> screens;  // one per key read, in order
  std::vector<int> delays;
  size_t keys_left() const { return keys_.size() - next_; }

 private:
  std::string keys_;
  size_t next_ = 0;
};

inline ScreenAtKeys& use_screen_at_keys(const std::string& keys) {
  auto owned = std::make_unique<ScreenAtKeys>(keys);
  ScreenAtKeys& b = *owned;
  install_backend(std::move(owned));
  console_reset_transcript();
  return b;
}

class DialogTest : public ::testing::Test {
 protected:
  // Keys for the headless backend, then graphics opened on it.
  HeadlessBackend& keys(const std::string& k) {
    HeadlessBackend& h = test_support::start_headless(k);
    start_graphics();
    return h;
  }
  ScreenAtKeys& keys_with_screens(const std::string& k) {
    ScreenAtKeys& b = use_screen_at_keys(k);
    start_graphics();
    return b;
  }

  TempDir dir;
  // After the folder, so the record file is closed before the folder goes.
  Pass pass;
};

// Typing a value into a field: its characters, then Enter.
inline std::string typed(const std::string& text) { return text + "\r"; }
inline std::string enters(int n) { return std::string(static_cast<size_t>(n), '\r'); }

}  // namespace dialog_test
