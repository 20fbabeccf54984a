// The title and the passes of the main loop in process: every screen of a
// pass as the user sees it when the program waits, the delays, the
// lifting-arm setting with the crank direction it gives, and a later pass.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "flow/screen_log.h"
#include "platform/console.h"

namespace flow_test {
namespace {

constexpr double radians_per_degree = 0.017453292519943295;

std::string formatted(const char* format, double value) {
  char text[160];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string first_line(const std::string& path) {
  const std::string text = read_file(path);
  return text.substr(0, text.find('\n'));
}

// The prompt panel and a text at a point of it.
Box prompt_box() { return panel_box(0.15, 0.6, 0.7, 0.35); }
Text in_prompt(double v, std::string text) { return panel_text(0.15, 0.6, 0.7, 0.35, 0.1, v, std::move(text)); }

// Reads (from 0) of the overview's pass: the name "Jubi" and Enter (0-4),
// Y, N, N (5-7), the angle "15" and Enter (8-10), any key after the die
// deflection (11), the menu (12).
constexpr size_t angle_read = 8;
constexpr size_t die_read = 11;
constexpr size_t menu_read = 12;

TEST_F(InProcessFlow, OnePassShowsEachScreenAndEnds) {
  keys(pass_to_menu("15") + "6");
  // Returns, as only Quit lets it: the caller ends with status 0.
  ASSERT_EQ(run_whole_program(), -1);
  EXPECT_EQ(seen.keys_left, 0u);
  EXPECT_FALSE(graphics_open());
  EXPECT_FALSE(pass.records.record_file.is_open());
  // Quit leaves no console text unread, so a window closes at once.
  EXPECT_FALSE(console_unseen()) << console_transcript();

  // The title stands 5000 ms before anything reads a key; the please-wait
  // text 2000 ms. Nothing else waits.
  EXPECT_EQ(seen.delays(), (std::vector<int>{5000, 2000}));
  ASSERT_FALSE(seen.moments.empty());
  ASSERT_FALSE(seen.moments[0].key);

  {
    SCOPED_TRACE("title");
    const Framebuffer& s = seen.moments[0].screen;
    const Box panel = panel_box(0.2, 0.5, 0.6, 0.25);
    Text name = panel_text(0.2, 0.5, 0.6, 0.25, 0.07, 0.6, "Linkwright Valvegear");
    name.font = sans_serif_font;
    name.size = 4;
    EXPECT_TRUE(shows_exactly(s, whole_screen(), yellow, {name}));
    EXPECT_TRUE(shows_exactly(s, whole_screen(), green, {screen_text(0.05, 0.1, "Version C-3", sans_serif_font, 3)}));
    EXPECT_EQ(s.at(panel.left, panel.top), white);
    EXPECT_EQ(s.at(panel.right, panel.bottom), white);
    const Box in = inside(panel, 1);
    EXPECT_EQ(count_colour(s, in, red) + count_colour(s, in, yellow), box_size(in));
    EXPECT_EQ(outside_count_not(s, panel, black), count_colour(s, whole_screen(), green));
  }
  {
    SCOPED_TRACE("lifting-arm prompt");
    const Framebuffer& s = seen.at_key(angle_read).screen;
    const Box panel = prompt_box(), in = inside(panel, 1);
    EXPECT_TRUE(shows_exactly(
        s, in, white,
        {in_prompt(0.9, "Mid-gear Lifting arm angle (to horizontal)"),
         in_prompt(0.82, formatted("(positive downwards)  %6.1f degrees", mid_gear_angle_deg(pass.solution))),
         in_prompt(0.7, "NOTE:  For the first run choose the lifting arm angle"),
         in_prompt(0.62, "       at which the leads at each end of the cylinder"),
         in_prompt(0.54, "       are to be equalised  You will subsequently be"),
         in_prompt(0.46, "       able to change the lifting arm angle whilst  "),
         in_prompt(0.38, "       retaining this initial setting\n"),
         in_prompt(0.25, "Enter lifting arm angle (Relative to mid-gear) deg")}));
    EXPECT_EQ(count_colour(s, in, red) + count_colour(s, in, white), box_size(in));
    EXPECT_EQ(s.at(panel.left, panel.top), white);
    EXPECT_EQ(outside_count_not(s, panel, black), 0);  // on a cleared screen
  }
  {
    SCOPED_TRACE("die deflection");
    const Framebuffer& s = seen.at_key(die_read).screen;
    const Box in = inside(prompt_box(), 1);
    // The prompt and the typed angle are gone.
    EXPECT_TRUE(shows_exactly(
        s, in, white,
        {in_prompt(0.6, formatted("This corresponds to a die deflection of %5.3f", pass.solution.die_deflection)),
         in_prompt(0.5, "with engine on dead centres. Any key to continue")}));
    EXPECT_EQ(count_colour(s, in, red) + count_colour(s, in, white), box_size(in));
  }
  {
    SCOPED_TRACE("please wait");
    size_t reads_before = 0;
    const Moment* wait = nullptr;
    for (const Moment& m : seen.moments) {
      if (!m.key && m.ms == 2000) {
        wait = &m;
        break;
      }
      reads_before += m.key;
    }
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(reads_before, die_read + 1);
    EXPECT_FALSE(wait->results_written);  // the sweep comes after the wait
    EXPECT_EQ(wait->background, light_grey);
    const Framebuffer& s = wait->screen;
    // White on light grey, alone on the screen.
    EXPECT_TRUE(shows_exactly(s, whole_screen(), white,
                              {screen_text(0.3, 0.5, " Calculation proceeding  -  please wait ")}));
    EXPECT_EQ(count_colour(s, whole_screen(), light_grey) + count_colour(s, whole_screen(), white),
              box_size(whole_screen()));
  }
  {
    SCOPED_TRACE("menu");
    const Moment& m = seen.at_key(menu_read);
    EXPECT_TRUE(m.results_written);
    EXPECT_EQ(m.background, light_grey);
    const Framebuffer& s = m.screen;
    const Box panel = panel_box(0.05, 0.6, 0.3, 0.35);
    const Box frame{to_pixel(screen_max_x() * 0.06), to_pixel(screen_max_y() * 0.06), to_pixel(screen_max_x() * 0.34),
                    to_pixel(screen_max_y() * 0.39)};
    auto entry = [](double v, const char* text) { return panel_text(0.05, 0.6, 0.3, 0.35, 0.1, v, text); };
    EXPECT_TRUE(shows_exactly(s, inside(frame, 1), white,
                              {entry(0.9, "Enter choice: 1 --- 7"), entry(0.8, "1.  Animation"),
                               entry(0.7, "2.  Summary of results"), entry(0.6, "3.  Adjust lifting arm"),
                               entry(0.5, "4.  Save or Delete record"), entry(0.4, "5.  Modify this, or select"),
                               entry(0.3, "    another engine?"), entry(0.225, "7.  Notching table"),
                               entry(0.15, "6.  Quit")}));
    const Box in = inside(frame, 1);
    EXPECT_EQ(count_colour(s, in, green) + count_colour(s, in, white), box_size(in));
    EXPECT_EQ(s.at(panel.left, panel.top), white);
    EXPECT_EQ(s.at(frame.left, frame.top), white);
    EXPECT_EQ(s.at(frame.right, frame.bottom), white);
    EXPECT_EQ(s.at(panel.left + 2, panel.top + 2), green);
    EXPECT_EQ(outside_count_not(s, panel, light_grey), 0);
  }
}

// The typed angle is the equal-lead setting in degrees; the arm is held in
// radians, and its sign turns the crank.
TEST_F(InProcessFlow, TheTypedAngleSetsTheArmAndTheCrankDirection) {
  struct Case {
    const char* typed;  // the keys at the prompt
    double degrees;
    int16_t direction;
  };
  const Case cases[] = {
      {"15\r", 15, 1},
      {"-5\r", -5, -1},
      {"0\r", 0, 1},   // mid-gear itself turns the crank forwards
      {"\r", 0, 1},    // Enter alone on the first pass: the starting 0
      {"-.5\r", -0.5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    keys(typed(loco_prefix) + "YNN" + c.typed + " " + "6");
    ASSERT_EQ(run_whole_program(), -1);
    EXPECT_EQ(seen.keys_left, 0u);
    EXPECT_EQ(pass.solution.lifting_arm_angle, c.degrees * radians_per_degree);
    EXPECT_EQ(pass.equal_lead_arm_angle, c.degrees);
    EXPECT_EQ(pass.solution.crank_direction, c.direction);
    EXPECT_EQ(first_line(results_file_name), formatted("  Jubilee5in: Lifting arm at %5.1f deg.", c.degrees));
  }
}

// The one keystroke after the die deflection may be an extended key: both
// of its codes are taken, so its second code ("2" here) is no menu choice.
TEST_F(InProcessFlow, AnExtendedKeyIsOneKeystrokeAfterTheDieDeflection) {
  keys(typed(loco_prefix) + "YNN" + typed("15") + std::string{'\0', '2'} + "6");
  ASSERT_EQ(run_whole_program(), -1);
  EXPECT_EQ(seen.keys_left, 0u);
  EXPECT_EQ(seen.at_key(die_read + 2).background, light_grey);  // the menu reads the 6
}

// On a later pass Enter alone at the prompt keeps the setting in force,
// whether typed there or re-set from the menu, and converts nothing twice.
TEST_F(InProcessFlow, EnterAloneOnALaterPassKeepsTheSetting) {
  struct Case {
    const char* what;
    std::string first_pass;  // from the prompt on, through menu 5
    std::string at_prompt;   // on the second pass
    double degrees;
    int16_t direction;
  };
  const Case cases[] = {
      {"typed before", typed("15") + " " + "5", "\r", 15, 1},
      {"re-set from the menu", typed("15") + " " + "3" + typed("-10") + " " + "5", "\r", -10, -1},
      {"a new angle typed", typed("-5") + " " + "5", typed("20"), 20, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::string first = typed(loco_prefix) + "YNN" + c.first_pass;
    keys(first + typed(loco_prefix) + "YNN" + c.at_prompt + " " + "6");
    ASSERT_EQ(run_whole_program(), -1);
    EXPECT_EQ(seen.keys_left, 0u);
    EXPECT_EQ(seen.delays(), (std::vector<int>{5000, 2000, 2000}));
    // The second pass begins from the graphics defaults.
    EXPECT_EQ(seen.at_key(first.size()).background, black);

    EXPECT_DOUBLE_EQ(pass.solution.lifting_arm_angle, c.degrees * radians_per_degree);
    EXPECT_NEAR(pass.equal_lead_arm_angle, c.degrees, 1e-12);
    EXPECT_EQ(pass.solution.crank_direction, c.direction);
    EXPECT_EQ(first_line(results_file_name), formatted("  Jubilee5in: Lifting arm at %5.1f deg.", c.degrees));
  }
}

// The angle typed to the field's limit of ten characters stands wholly on
// the prompt panel, and the die-deflection screen that blanks the panel
// keeps nothing of it outside, at 4:3 and on a tall and a wide screen.
TEST_F(InProcessFlow, TheTenCharactersOfTheAngleStayOnThePromptPanel) {
  const std::string angle = "15.0000000";
  const std::pair<int, int> sizes[] = {{640, 480}, {480, 960}, {1000, 480}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    SetUp();
    set_screen_size(width, height);
    keys(typed(loco_prefix) + "YNN" + angle + " " + "6");  // the tenth character ends the field
    record_text_ink(true);
    ASSERT_EQ(run_whole_program(), -1);
    const std::vector<TextInk> ink = recorded_text_ink();
    record_text_ink(false);
    EXPECT_EQ(pass.equal_lead_arm_angle, 15);
    const Box in = inside(prompt_box(), 1);
    bool found = false;
    for (const TextInk& t : ink) {
      if (t.text != angle) continue;
      found = true;
      EXPECT_TRUE(t.left >= in.left && t.right <= in.right && t.top >= in.top && t.bottom <= in.bottom)
          << "the angle's ink runs from column " << t.left << " to " << t.right << ", the panel's inside from "
          << in.left << " to " << in.right;
    }
    EXPECT_TRUE(found) << "the ten characters were never drawn";
    EXPECT_EQ(outside_count_not(seen.at_key(angle_read + angle.size()).screen, prompt_box(), black), 0)
        << "something stays beside the die-deflection notice";
  }
  set_screen_size(640, 480);
}

}  // namespace
}  // namespace flow_test
