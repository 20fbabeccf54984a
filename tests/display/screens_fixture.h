// The screens whose texts are checked at many sizes and rendered for the
// reference images: the summary, an animation frame, the dimension screen
// of the review (a dimension over the linkage diagram, and the list of the
// nineteen), and the lifting-arm adjustment. Each runs at the screen size
// given on keys of its own, with the ink of every text recorded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/animation.h"
#include "display/motion_graphs.h"
#include "display/summary_screen.h"
#include "display_fixture.h"
#include "dialogs/engine_dialog.h"
#include "dialogs/pass.h"
#include "records/record_file.h"
#include "support/script_backend.h"

namespace display_test {

// Keys from a string, one code a key; before each key is read, at_read is
// called with the number of keys read so far, so a test can look at the
// screen the user is asked on. When the keys run out the program ends with
// status 3, as headless.
class KeysWithLook final : public test_support::ScriptBackend {
 public:
  KeysWithLook(std::string keys, std::function<void(int)> at_read)
      : keys_(std::move(keys)), at_read_(std::move(at_read)) {}
  int read_key() override {
    if (at_read_) at_read_(reads_);
    ++reads_;
    if (next_ >= keys_.size()) end_program(3);
    return static_cast<unsigned char>(keys_[next_++]);
  }

 private:
  std::string keys_;
  std::function<void(int)> at_read_;
  size_t next_ = 0;
  int reads_ = 0;
};

// A screen of this size on these keys, graphics started, every text's ink
// recorded from here on.
inline void open_sized_screen(int width, int height, const std::string& keys, std::function<void(int)> at_read = {}) {
  set_screen_size(width, height);
  install_backend(std::make_unique<KeysWithLook>(keys, std::move(at_read)));
  console_reset_transcript();
  start_graphics();
  record_text_ink(true);
}

struct ScreenSize {
  int width, height;
};
// 64 to 8192 pixels each way, 4:3 larger and smaller, square, tall, wide
// and odd: the sizes every text is checked at.
constexpr ScreenSize screen_sizes[] = {{640, 480},  {480, 960},  {800, 800},   {1000, 480},
                                       {64, 64},    {64, 8192},  {8192, 64},   {333, 1001},
                                       {1500, 210}, {1024, 768}, {8192, 8192}, {320, 240}};

// A 29-character name, the longest a record holds, in wide letters.
inline const char* longest_name() { return "mWmWmWmWmWmWmWmWmWmWmWmWmWmWm"; }

// The full-size engine under the longest name, computed at 20 degrees into
// the pass: the widest figures of the summary.
inline EngineRecord widest_engine(ScreenPass& pass) {
  EngineRecord engine;
  engine.gear = sample_gears::full_size();
  set_record_name(engine, longest_name());
  sweep_gear(engine, pass, 20);
  return engine;
}

// The panels of the summary as it gives them back.
inline std::vector<ScreenPanel> summary_panels(const SummaryPanels& p) {
  return {screen_panel("graph", p.graph), screen_panel("title", p.title),
          screen_panel("valve events", p.valve_events), screen_panel("engine", p.engine_data)};
}

inline std::vector<ScreenPanel> animation_panels(const AnimationState& s) {
  return {screen_panel("graph", s.graph_panel),       screen_panel("ports", s.port_panel),
          screen_panel("linkage", s.linkage_panel),   screen_panel("read-out", s.readout_panel),
          screen_panel("key help", s.key_help_panel), screen_panel("engine line", s.engine_line_panel)};
}

// The dimension screen: the edit panel over the linkage diagram.
inline std::vector<ScreenPanel> dimension_screen_panels() {
  return {screen_panel("diagram", 0.15, 0.01, 0.7, 0.7), screen_panel("edit", 0.05, 0.74, 0.9, 0.25)};
}

inline std::vector<ScreenPanel> review_list_panels() { return {screen_panel("dimensions", 0.15, 0.05, 0.7, 0.9)}; }

inline std::vector<ScreenPanel> adjustment_panels() { return {screen_panel("adjustment", 0.1, 0.3, 0.8, 0.3)}; }

// The review dialog of the engine from its "Any modifications" question:
// Y, then these keys for the edit pass, then N twice (no more changes, no
// save), on a fresh pass with the engine in use. Returns the status it
// ended with (-1: it returned).
inline int run_review(const EngineRecord& engine, const std::string& edit_keys, int width, int height,
                      std::function<void(int)> at_read = {}) {
  Pass pass;
  pass.record = engine;
  open_sized_screen(width, height, "Y" + edit_keys + "NN", std::move(at_read));
  return test_support::run_to_end([&] { engine_dialog(review_dimensions, pass); });
}

}  // namespace display_test
