// Reference renders of the summary, an animation frame, the linkage diagram
// and the notching table, compared pixel for pixel with the PNG files in
// data/.
//
// After a deliberate change to any of these screens, rewrite the references
// with
//   LW_UPDATE_REFERENCES=1 ctest -R Reference
// (from the build folder), look at the new PNGs and commit them. On a
// mismatch the test writes the screen it got and a difference image into
// the build folder and names both in its failure message.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/animation.h"
#include "display/linkage_diagram.h"
#include "display/notching_screen.h"
#include "display/valve_events.h"
#include "display_fixture.h"

namespace {

using namespace display_test;

bool updating_references() {
  const char* v = std::getenv("LW_UPDATE_REFERENCES");
  return v != nullptr && *v != '\0' && std::string(v) != "0";
}

// Differing pixels in light red on a dimmed copy of the reference.
Framebuffer difference(const Framebuffer& want, const Framebuffer& got) {
  Framebuffer d = want;
  for (size_t i = 0; i < d.pixels.size(); ++i)
    d.pixels[i] = (want.pixels[i] != got.pixels[i]) ? static_cast<uint8_t>(light_red)
                  : (want.pixels[i] == black)        ? static_cast<uint8_t>(black)
                                                     : static_cast<uint8_t>(dark_grey);
  return d;
}

void expect_matches_reference(const Framebuffer& got, const std::string& name) {
  const std::filesystem::path reference = std::filesystem::path(LW_TEST_DATA_DIR) / (name + ".png");
  if (updating_references()) {
    ASSERT_TRUE(write_png(got, reference.string())) << "cannot write " << reference;
    return;
  }
  Framebuffer want;
  ASSERT_TRUE(read_png(reference.string(), want))
      << "no reference " << reference << " (LW_UPDATE_REFERENCES=1 ctest -R Reference writes it)";
  const std::filesystem::path out = std::filesystem::path(LW_BINARY_DIR) / "reference_diffs";
  std::filesystem::create_directories(out);
  const std::string got_path = (out / (name + ".got.png")).string();
  const std::string diff_path = (out / (name + ".diff.png")).string();
  ASSERT_EQ(want.width, got.width);
  ASSERT_EQ(want.height, got.height);
  size_t differing = 0;
  for (size_t i = 0; i < want.pixels.size(); ++i) differing += want.pixels[i] != got.pixels[i];
  if (differing != 0) {
    write_png(got, got_path);
    write_png(difference(want, got), diff_path);
  }
  EXPECT_EQ(differing, 0u) << name << ": " << differing << " pixels differ from " << reference
                           << "; got " << got_path << ", difference " << diff_path;
}

class Reference : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The model locomotive at 20 degrees from mid-gear, computed as the
    // main loop computes it.
    engine.gear = sample_gears::model_locomotive();
    set_record_name(engine, "Model 4-4-0");
    sweep_gear(engine, 20);
  }
  EngineRecord engine;
};

TEST_F(Reference, Summary) {
  start_screen("x");
  show_summary(engine, 1);
  expect_matches_reference(shot(1), "summary");
}

TEST_F(Reference, AnimationFrame) {
  // The frame of position 40, after the frames before it.
  start_screen(std::string(39, ' ') + "m");
  run_animation(engine);
  expect_matches_reference(shot(40), "animation_frame");
}

TEST_F(Reference, NotchingTable) {
  // As menu entry 7 shows it, the pass's setting of 20 degrees marked.
  start_screen("M");
  show_notching_table(engine);
  expect_matches_reference(shot(1), "notching_table");
}

TEST_F(Reference, LinkageDiagram) {
  start_screen("");
  draw_linkage_diagram();
  expect_matches_reference(framebuffer(), "linkage_diagram");
}

}  // namespace
