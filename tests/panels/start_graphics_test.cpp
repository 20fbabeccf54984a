// Opening the graphics screen: the state it leaves, a registration that
// fails, and an open that fails.
#include <memory>
#include <string>
#include <vector>

#include "panels/panel.h"
#include "panels_fixture.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "support/script_backend.h"

namespace panels_test {
namespace {

using StartGraphics = PanelsTest;

TEST_F(StartGraphics, LeavesAClearFullScreenWithNormalText) {
  // Leave a mess behind: a small clipped viewport, a picture, large text.
  set_viewport(100, 100, 200, 200, true);
  set_colour(yellow);
  bar(0, 0, 50, 50);
  set_text_style(sans_serif_font, vert_dir, 4);
  set_user_char_size(3, 2, 9, 4);

  start_graphics();
  EXPECT_EQ(screen_max_x(), 639);
  EXPECT_EQ(screen_max_y(), 479);
  EXPECT_EQ(count_of(black), 640 * 480);

  // The viewport is the whole screen again: corners are reachable.
  set_colour(red);
  line(0, 0, 639, 479);
  EXPECT_EQ(framebuffer().at(0, 0), red);
  EXPECT_EQ(framebuffer().at(639, 479), red);

  // Normal text: small font at 1/1 across and 3/2 up.
  const int normal = text_height("H");
  set_text_style(small_font, horiz_dir, user_char_size);
  set_user_char_size(1, 1, 3, 2);
  EXPECT_EQ(text_height("H"), normal);
  set_user_char_size(1, 1, 1, 1);
  EXPECT_LT(text_height("H"), normal);

  // And it is the small font, horizontal: a sample drawn after start-up
  // matches one drawn in that style set by hand.
  start_graphics();
  set_colour(yellow);
  out_text_xy(20, 20, "Valve gear 1.25");
  const std::vector<uint8_t> drawn = snapshot();
  start_graphics();
  set_user_char_size(1, 1, 3, 2);
  set_text_style(small_font, horiz_dir, user_char_size);
  set_colour(yellow);
  out_text_xy(20, 20, "Valve gear 1.25");
  EXPECT_EQ(drawn, snapshot());
  EXPECT_GT(count_of(yellow), 0);
}

TEST_F(StartGraphics, ScreenSizeComesFromTheDevice) {
  set_screen_size(800, 600);
  start_graphics();
  EXPECT_EQ(screen_max_x(), 799);
  EXPECT_EQ(screen_max_y(), 599);
}

TEST_F(StartGraphics, FailedRegistrationIsReportedAndStartUpCarriesOn) {
  struct Case {
    BuiltIn what;
    const char* report;
  };
  for (const Case& c : {Case{BuiltIn::cga_driver, "Can't register cga driver: "},
                        Case{BuiltIn::small_stroked_font, "Can't register small font: "},
                        Case{BuiltIn::sans_serif_stroked_font, "Can't register sans-s font: "}}) {
    SCOPED_TRACE(c.report);
    test_support::start_headless();
    fail_registration_for_test(c.what, true);
    EXPECT_EQ(test_support::run_to_end(start_graphics), -1);
    fail_registration_for_test(c.what, false);
    EXPECT_EQ(console_transcript().rfind(c.report, 0), 0u) << console_transcript();
    EXPECT_EQ(console_transcript().find("Graphics error"), std::string::npos);
    EXPECT_TRUE(graphics_open());
    EXPECT_EQ(screen_max_x(), 639);
  }
}

TEST_F(StartGraphics, WithoutTheDisplayDriverTheOpenFailsAndEndsTheProgram) {
  // The failed registration is reported and start-up carries on, but the
  // screen found needs that driver, so the open fails: the graphics error,
  // the halt prompt, one key, status 1.
  headless = &test_support::start_headless("k");
  fail_registration_for_test(BuiltIn::egavga_driver, true);
  EXPECT_EQ(test_support::run_to_end(start_graphics), 1);
  EXPECT_EQ(headless->keys_left(), 0u);
  const std::string& said = console_transcript();
  ASSERT_EQ(said.rfind("Can't register egavga driver: ", 0), 0u) << said;
  const size_t error = said.find("\nGraphics error: ");
  ASSERT_NE(error, std::string::npos) << said;
  EXPECT_EQ(said.find('\n', error + 1) + 1, said.rfind("Press any key to halt:"));
  EXPECT_TRUE(said.ends_with("Press any key to halt:")) << said;
}

// A backend with no display, counting the keys it is asked for.
class NoDisplay final : public test_support::ScriptBackend {
 public:
  explicit NoDisplay(int& keys_read) : keys_read_(keys_read) {}
  bool open_display(int, int) override { return false; }
  int read_key() override {
    ++keys_read_;
    return 'x';
  }

 private:
  int& keys_read_;
};

TEST_F(StartGraphics, FailedOpenWaitsForAKeyAndEndsWithStatusOne) {
  struct Case {
    const char* what;
    std::vector<const char*> hints;  // set in turn; the last one stands
    bool with_hint;
  };
  const Case cases[] = {
      {"without a hint", {nullptr}, false},
      {"with a hint", {"No display: try --headless"}, true},
      {"with a hint taken back", {"No display: try --headless", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool with_hint = c.with_hint;
    int keys_read = 0;
    install_backend(std::make_unique<NoDisplay>(keys_read));
    console_reset_transcript();
    for (const char* hint : c.hints) set_graphics_failure_hint(hint);

    EXPECT_EQ(test_support::run_to_end(start_graphics), 1);
    EXPECT_EQ(keys_read, 1);
    const std::string& said = console_transcript();
    ASSERT_EQ(said.rfind("Graphics error: ", 0), 0u) << said;
    const size_t line_end = said.find('\n');
    ASSERT_NE(line_end, std::string::npos);
    EXPECT_GT(line_end, std::string("Graphics error: ").size());  // the library's message
    const std::string rest = said.substr(line_end + 1);
    EXPECT_EQ(rest, with_hint ? "No display: try --headless\nPress any key to halt:"
                              : "Press any key to halt:");
  }
}

}  // namespace
}  // namespace panels_test
