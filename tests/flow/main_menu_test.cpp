// The main menu in process: keys that are no choice, the menu painted out
// before the animation and the summary, the cleared screen after the
// adjustment and the save dialog, and the quit flag.
#include <string>

#include "flow/screen_log.h"

namespace flow_test {
namespace {

Box menu_box() { return panel_box(0.05, 0.6, 0.3, 0.35); }

int differing_inside(const Framebuffer& a, const Framebuffer& b, Box box) {
  int n = 0;
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

TEST_F(InProcessFlow, MenuEntries) {
  // Reads from 12 on are the menu's (see the pass in main_loop_test).
  const std::string ignored = std::string("x") + '\0' + ';' + "8" + "0" + "\r";  // F1 is 0 and ';'
  const std::string summary = "2 ";
  const std::string animation = "1  M";
  const std::string adjust = "3" + typed("-10") + " ";
  const std::string save_dialog = "4C";
  const std::string notching = "7M";
  keys(pass_to_menu("15") + ignored + summary + animation + adjust + save_dialog + notching + "6");
  ASSERT_EQ(run_whole_program(), -1);  // only 6 lets the program return
  EXPECT_EQ(seen.keys_left, 0u);

  const Box menu = menu_box();
  size_t read = 12;
  const Framebuffer first_menu = seen.at_key(read).screen;
  auto shows_the_menu = [&](size_t n) {
    return differing_inside(seen.at_key(n).screen, first_menu, menu) == 0;
  };

  // No choice: the menu is drawn again over itself and nothing changes.
  for (size_t k = 1; k <= ignored.size(); ++k) {
    SCOPED_TRACE("after ignored key " + std::to_string(k));
    EXPECT_EQ(seen.at_key(read + k).screen.pixels, first_menu.pixels);
  }
  read += ignored.size();

  // 1, 2 and 7 paint the menu out before their screen is drawn (each
  // clears the screen itself when it ends); 3 and 4 are followed by a clear.
  // Each time the menu comes back alone on light grey.
  for (const std::string& entry : {summary, animation, adjust, save_dialog, notching}) {
    SCOPED_TRACE("entry " + entry.substr(0, 1));
    const Framebuffer& shown = seen.at_key(read + 1).screen;
    if (entry == summary || entry == animation || entry == notching) {
      EXPECT_EQ(count_colour(shown, menu, green), 0);
      EXPECT_GT(outside_count_not(shown, menu, light_grey), 1000);  // its screen is up
    }
    read += entry.size();
    EXPECT_TRUE(shows_the_menu(read));
    EXPECT_EQ(outside_count_not(seen.at_key(read).screen, menu, light_grey), 0);
    EXPECT_EQ(seen.at_key(read).background, light_grey);
  }
  EXPECT_EQ(seen.key_reads(), read + 1);
}

// 5 asks for another pass and 6 for the end, each as the menu's answer
// (nothing left over from an earlier pass can decide it), and both close
// the record file first.
TEST_F(InProcessFlow, AnotherEngineOrQuitIsTheMenusAnswerAndClosesTheRecordFile) {
  for (const char key : {'5', '6'}) {
    SCOPED_TRACE(key);
    SetUp();
    keys(std::string(1, key));
    start_graphics();
    record_file_op(pass.records, pass.record, "", 'I', data_file_name, "");
    ASSERT_TRUE(pass.records.record_file.is_open());
    int16_t quit_requested = -1;
    ASSERT_EQ(run_to_end([&] { quit_requested = run_main_menu(pass); }), -1);
    EXPECT_EQ(quit_requested, key == '6' ? 1 : 0);
    EXPECT_FALSE(pass.records.record_file.is_open());
  }
}

}  // namespace
}  // namespace flow_test
