// Reference renders of the summary, an animation frame, the linkage diagram,
// the dimension screen (a dimension's field over the diagram), the
// notching table by setting and by cut-off, the valve diagrams, the what-if
// screen after one change, the compare screen's rows and plots and the
// optimiser's set-up and result, compared pixel for pixel with the PNG files
// in data/; the summary and the dimension screen also on a tall and a wide
// screen, with every text inside its panel, the notching table by cut-off,
// the what-if screen and the compare screen also at 1280 x 960.
//
// After a deliberate change to any of these screens, rewrite the references
// with
//   LW_UPDATE_REFERENCES=1 ctest -R Reference
// (from the build folder), look at the new PNGs and commit them. Only the
// exact value 1 rewrites, and a run that rewrites fails, naming each file
// it wrote, so it is never taken for a passing run. On a mismatch the test
// writes the screen it got and a difference image into the build folder
// and names both in its failure message.
#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "display/animation.h"
#include "display/linkage_diagram.h"
#include "display/notching_session.h"
#include "display/summary_screen.h"
#include "display_fixture.h"
#include "records/record_file.h"
#include "screens_fixture.h"
#include "support/record_support.h"

namespace {

using namespace display_test;

// Any other value (yes, true, 2, a stray export) compares as usual.
bool updating_references() {
  const char* v = std::getenv("LW_UPDATE_REFERENCES");
  return v != nullptr && std::string(v) == "1";
}

// Differing pixels in light red on a dimmed copy of the reference.
Framebuffer difference(const Framebuffer& want, const Framebuffer& got) {
  Framebuffer d = want;
  for (size_t i = 0; i < d.pixels.size(); ++i)
    d.pixels[i] = (want.pixels[i] != got.pixels[i]) ? static_cast<uint8_t>(light_red)
                  : (want.pixels[i] == black)       ? static_cast<uint8_t>(black)
                                                    : static_cast<uint8_t>(dark_grey);
  return d;
}

struct ReferencePlaces {
  std::filesystem::path references = LW_TEST_DATA_DIR;
  std::filesystem::path diffs = std::filesystem::path(LW_BINARY_DIR) / "reference_diffs";
};

void expect_matches_reference(const Framebuffer& got, const std::string& name,
                              const ReferencePlaces& places = ReferencePlaces{}) {
  const std::filesystem::path reference = places.references / (name + ".png");
  if (updating_references()) {
    ASSERT_TRUE(write_png(got, reference.string())) << "cannot write " << reference;
    ADD_FAILURE() << "rewrote " << reference
                  << " (LW_UPDATE_REFERENCES=1): look at it and commit it; a run that rewrites does not pass";
    return;
  }
  Framebuffer want;
  ASSERT_TRUE(read_png(reference.string(), want))
      << "no reference " << reference << " (LW_UPDATE_REFERENCES=1 ctest -R Reference writes it)";
  std::filesystem::create_directories(places.diffs);
  const std::string got_path = (places.diffs / (name + ".got.png")).string();
  const std::string diff_path = (places.diffs / (name + ".diff.png")).string();
  ASSERT_EQ(want.width, got.width);
  ASSERT_EQ(want.height, got.height);
  size_t differing = 0;
  for (size_t i = 0; i < want.pixels.size(); ++i) differing += want.pixels[i] != got.pixels[i];
  if (differing != 0) {
    write_png(got, got_path);
    write_png(difference(want, got), diff_path);
  }
  EXPECT_EQ(differing, 0u) << name << ": " << differing << " pixels differ from " << reference << "; got "
                           << got_path << ", difference " << diff_path;
}

// The harness itself, on a reference of its own in a scratch folder: a
// stray value of the variable compares (and so fails on a changed screen),
// only 1 rewrites, and that run fails too.
struct HarnessCase {
  static inline Framebuffer screen;
  static inline ReferencePlaces places;
  static void compare() { expect_matches_reference(screen, "harness", places); }
};

TEST(ReferenceHarness, OnlyTheValueOneRewritesAndARewritingRunFails) {
  const char* outer = std::getenv("LW_UPDATE_REFERENCES");
  const std::optional<std::string> saved = outer ? std::optional<std::string>(outer) : std::nullopt;
  test_support::TempDir dir;
  HarnessCase::places = ReferencePlaces{dir.path(), dir.path() / "diffs"};
  const Framebuffer old_screen{64, 48, std::vector<uint8_t>(64 * 48, black)};
  HarnessCase::screen = old_screen;
  HarnessCase::screen.pixels[100] = yellow;
  const std::string reference = (dir.path() / "harness.png").string();
  ASSERT_TRUE(write_png(old_screen, reference));

  for (const char* value : {"yes", "true", "2", " 1", "1 ", "", "0"}) {
    SCOPED_TRACE(std::string("LW_UPDATE_REFERENCES='") + value + "'");
    setenv("LW_UPDATE_REFERENCES", value, 1);
    EXPECT_NONFATAL_FAILURE(HarnessCase::compare(), "1 pixels differ");
    Framebuffer kept;
    ASSERT_TRUE(read_png(reference, kept));
    EXPECT_EQ(kept.pixels, old_screen.pixels) << "the reference was rewritten";
  }
  unsetenv("LW_UPDATE_REFERENCES");
  EXPECT_NONFATAL_FAILURE(HarnessCase::compare(), "1 pixels differ");

  setenv("LW_UPDATE_REFERENCES", "1", 1);
  EXPECT_NONFATAL_FAILURE(HarnessCase::compare(), "rewrote");
  Framebuffer rewritten;
  ASSERT_TRUE(read_png(reference, rewritten));
  EXPECT_EQ(rewritten.pixels, HarnessCase::screen.pixels);

  if (saved)
    setenv("LW_UPDATE_REFERENCES", saved->c_str(), 1);
  else
    unsetenv("LW_UPDATE_REFERENCES");
}

class Reference : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The model locomotive at 20 degrees from mid-gear, computed as the
    // main loop computes it.
    engine.gear = sample_gears::model_locomotive();
    set_record_name(engine, "Model 4-4-0");
    sweep_gear(engine, pass, 20);
  }
  EngineRecord engine;
};

TEST_F(Reference, Summary) {
  start_screen("x");
  show_summary(view(engine), 1);
  expect_matches_reference(shot(1), "summary");
}

TEST_F(Reference, AnimationFrame) {
  // The frame of position 40, after the frames before it.
  start_screen(std::string(39, ' ') + "m");
  run_animation(engine, pass.solution);
  expect_matches_reference(shot(40), "animation_frame");
}

TEST_F(Reference, NotchingTable) {
  // As menu entry 7 shows it, the pass's setting of 20 degrees marked.
  start_screen("M");
  show_notching_table(view(engine));
  expect_matches_reference(shot(1), "notching_table");
}

TEST_F(Reference, ValveDiagrams) {
  // V on the notching table: the pass's setting picked, with full gear
  // both ways and mid-gear.
  start_screen("V\x1bM");
  EXPECT_FALSE(show_notching_table(view(engine)));
  expect_matches_reference(shot(2), "valve_diagrams");
}

TEST_F(Reference, WhatIfAfterOneChange) {
  // From the notching table (W), the hanger (9) one step longer, as the
  // screen stands before the next key.
  start_screen("W9\r" + std::string("\0M", 2) + "\x1b" + "M");
  EXPECT_FALSE(show_notching_table(view(engine)));
  expect_matches_reference(shot(6), "what_if_one_change");
}

TEST_F(Reference, OptimiserSetUp) {
  // From the what-if screen (W) at once: O, the set-up at its defaults.
  start_screen("WO\x1b\x1bM");
  EXPECT_FALSE(show_notching_table(view(engine)));
  expect_matches_reference(shot(3), "optimiser_set_up");
}

TEST_F(Reference, OptimiserResult) {
  // The search of the set-up's defaults run to its end, then discarded.
  start_screen("WOGD\x1bM");
  EXPECT_FALSE(show_notching_table(view(engine)));
  expect_matches_reference(shot(4), "optimiser_result");
}

struct ReferenceSize {
  int width, height;
  const char* suffix;  // of the reference's name
};

// The screen as it stood at key read n (from 0) of the notching table's
// session on these keys, at this size.
Framebuffer session_screen(const PassView& view, int width, int height, const std::string& keys, int n) {
  Framebuffer at_read;
  open_sized_screen(width, height, keys, [&](int read) {
    if (read == n) at_read = framebuffer();
  });
  test_support::run_to_end([&] { show_notching_table(view); });
  record_text_ink(false);
  return at_read;
}

// The sizes of the new screens' references besides 640 x 480.
constexpr ReferenceSize large_sizes[] = {{640, 480, ""}, {1280, 960, "_1280x960"}};

TEST_F(Reference, NotchingTableByCutOff) {
  // B: the rows by cut-off and the cut-off-difference plot in the first
  // plot's place.
  for (const ReferenceSize& size : large_sizes) {
    SCOPED_TRACE(size.width);
    expect_matches_reference(session_screen(view(engine), size.width, size.height, "BM", 1),
                             std::string("notching_by_cut_off") + size.suffix);
  }
}

TEST_F(Reference, WhatIfAfterOneChangeLarge) {
  // As WhatIfAfterOneChange, at twice the size: the figures before and
  // after, the gear as it was faint in the plots.
  expect_matches_reference(
      session_screen(view(engine), 1280, 960, "W9\r" + std::string("\0M", 2) + "\x1b" + "M", 5),
      "what_if_one_change_1280x960");
}

TEST_F(Reference, CompareScreen) {
  // C, the other stored engine (the pick starts at it), Enter: both
  // engines' rows by setting; then P, B: the plots by cut-off.
  GearModel modified = engine.gear;
  modified.hanger_length = 3.85;
  modified.lifting_pin_radial = -0.3;
  test_support::write_file(data_file_name, test_support::record_file_bytes(
                                               {engine, test_support::make_record("Modified5in", modified)}));
  for (const ReferenceSize& size : large_sizes) {
    SCOPED_TRACE(size.width);
    const std::string keys = "C\rPB\x1bM";
    expect_matches_reference(session_screen(view(engine), size.width, size.height, keys, 2),
                             std::string("compare_rows") + size.suffix);
    expect_matches_reference(session_screen(view(engine), size.width, size.height, keys, 4),
                             std::string("compare_plots_by_cut_off") + size.suffix);
  }
}

TEST_F(Reference, LinkageDiagram) {
  start_screen("");
  draw_linkage_diagram();
  expect_matches_reference(framebuffer(), "linkage_diagram");
}

constexpr ReferenceSize reference_sizes[] = {{640, 480, ""}, {480, 960, "_480x960"}, {1000, 480, "_1000x480"}};

TEST_F(Reference, SummaryAtOtherSizes) {
  const SummaryPanels panels = drawn_summary_panels(engine);
  for (const ReferenceSize& size : reference_sizes) {
    if (size.width == 640) continue;  // the summary's own reference above
    SCOPED_TRACE(size.suffix);
    Framebuffer at_key;
    open_sized_screen(size.width, size.height, "x", [&](int) { at_key = framebuffer(); });
    show_summary(view(engine), 1);
    expect_matches_reference(at_key, std::string("summary") + size.suffix);
    EXPECT_TRUE(texts_stay_in_their_panels(summary_panels(panels), graph_labels()));
  }
  record_text_ink(false);
}

TEST_F(Reference, DimensionScreen) {
  // The third dimension with 12.5 typed into its field, as it stands when
  // Enter is pressed; Enter keeps every other value and the name.
  const std::string edit_keys = "\r\r12.5\r" + std::string(dimension_count - 3, '\r') + "\r";
  for (const ReferenceSize& size : reference_sizes) {
    SCOPED_TRACE(size.width);
    Framebuffer at_enter;
    ASSERT_EQ(run_review(engine, edit_keys, size.width, size.height,
                         [&](int read) {
                           if (read == 1) record_text_ink(true);  // the edit pass begins
                           if (read != 7) return;                 // "Y", two Enters, "12.5"
                           at_enter = framebuffer();
                           EXPECT_TRUE(texts_stay_in_their_panels(dimension_screen_panels()));
                         }),
              -1);
    expect_matches_reference(at_enter, std::string("dimension_screen") + size.suffix);
  }
  record_text_ink(false);
}

}  // namespace
