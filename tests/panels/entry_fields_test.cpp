// The entry fields driven by scripted keys: what ends up in the destination,
// which keys are left for the next reader, and what the Backspace repaint
// leaves on the screen.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "panels/entry_fields.h"
#include "panels/panel.h"
#include "panels_fixture.h"
#include "platform/keyboard.h"

namespace panels_test {
namespace {

using namespace std::string_literals;

// Keys for an extended key: 0 then its scan code.
std::string extended(char scan) { return "\0"s + scan; }
const std::string up = extended(72), left = extended(75), right = extended(77), down = extended(80);

class EntryFields : public PanelsTest {
 protected:
  void SetUp() override {
    PanelsTest::SetUp();
    draw_panel(panel, 0.1, 0.1, 0.8, 0.8, white, blue);
  }
  // A new screen and backend for the next case of a table.
  void fresh() {
    open_screen();
    draw_panel(panel, 0.1, 0.1, 0.8, 0.8, white, blue);
  }
  // Runs a field on these keys; it must end by itself, not by running out.
  template <typename Field>
  void run(const std::string& keys, Field field) {
    headless->push_keys(keys);
    ASSERT_EQ(test_support::run_to_end(field), -1) << "the field wanted more keys";
  }
  Panel panel;
};

struct TextCase {
  const char* name;
  std::string keys;
  int16_t limit;
  std::string expected;
  size_t keys_left;
};

TEST_F(EntryFields, TextField) {
  const TextCase cases[] = {
      {"Enter at once keeps the old text", "\r", 15, "old", 0},
      {"a character rubbed out leaves the field empty", "a\b\r", 15, "old", 0},
      {"blank, full stop, hyphen and comma are ignored", "Ab 1.-,x\r", 15, "Ab1x", 0},
      {"the signs between 0 and z are taken", "@[`:9_\r", 15, "@[`:9_", 0},
      {"signs above z and codes from 128 are ignored", "{~\x80\xffq\r", 15, "q", 0},
      {"Backspace on an empty field is ignored", "\b\bq\r", 15, "q", 0},
      {"rubbing out and typing again", "ab\b\bcd\r", 15, "cd", 0},
      {"the limit ends the field at once", "ABCDEFGHIJKLMNOPQ", 15, "ABCDEFGHIJKLMNO", 2},
      {"a limit of one", "xy", 1, "x", 1},
      {"extended keys never type their second code", up + left + "a" + right + down + "b\r", 15, "ab",
       0},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    std::array<char, 16> dest{'o', 'l', 'd'};
    run(c.keys, [&] { enter_text(panel, c.limit, 0.1, 0.5, dest); });
    EXPECT_EQ(std::string(dest.data()), c.expected);
    EXPECT_EQ(headless->keys_left(), c.keys_left);
  }
}

TEST_F(EntryFields, TheSixteenthKeyBelongsToTheNextReader) {
  std::array<char, 16> dest{};
  run("ABCDEFGHIJKLMNOZ", [&] { enter_text(panel, 15, 0.1, 0.5, dest); });
  EXPECT_STREQ(dest.data(), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(getch(), 'Z');
}

TEST_F(EntryFields, TextFieldNeverWritesPastASmallDestination) {
  // Room for three characters and the terminator, though 15 were asked for.
  std::array<char, 8> storage;
  storage.fill('#');
  run("ABCDEFG", [&] { enter_text(panel, 15, 0.1, 0.5, std::span<char>(storage).first(4)); });
  EXPECT_STREQ(storage.data(), "ABC");
  EXPECT_EQ(std::string(storage.data() + 4, 4), "####");
  EXPECT_EQ(getch(), 'D');
}

struct RealCase {
  const char* name;
  std::string keys;
  double expected;
  size_t keys_left;
};

TEST_F(EntryFields, RealField) {
  const RealCase cases[] = {
      {"Enter at once keeps the old value", "\r", 7.5, 0},
      {"a digit rubbed out leaves the field empty", "1\b\r", 7.5, 0},
      {"ten characters end the field", "-123.45678Z", -123.45678, 1},
      {"a second decimal point is ignored", "1.2.5\r", 1.25, 0},
      {"a point typed first is the only one", ".1.2\r", 0.12, 0},
      {"a point rubbed out may be typed again", "1.\b.5\r", 1.5, 0},
      {"minus only first", "1-2\r", 12, 0},
      {"a rubbed-out minus may be typed again", "-\b-3\r", -3, 0},
      {"plus is never taken", "+3\r", 3, 0},
      {"a lone minus gives 0", "-\r", 0, 0},
      {"a lone point gives 0", ".\r", 0, 0},
      {"a leading point", ".5\r", 0.5, 0},
      {"letters are ignored", "1e5\r", 15, 0},
      {"an extended key whose code is a minus is ignored", extended('-') + "5\r", 5, 0},
      {"an extended key whose code is a point is ignored", "1" + extended('.') + "5\r", 15, 0},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    double dest = 7.5;
    run(c.keys, [&] { enter_real(panel, 0.1, 0.5, dest); });
    EXPECT_DOUBLE_EQ(dest, c.expected);
    EXPECT_EQ(headless->keys_left(), c.keys_left);
  }
}

struct IntegerCase {
  const char* name;
  std::string keys;
  int16_t expected;
  size_t keys_left;
};

TEST_F(EntryFields, IntegerField) {
  const IntegerCase cases[] = {
      {"Enter at once keeps the old value", "\r", 42, 0},
      {"a digit rubbed out leaves the field empty", "7\b\r", 42, 0},
      {"a negative value", "-12\r", -12, 0},
      {"minus only first", "1-2\r", 12, 0},
      {"no decimal point", "1.5\r", 15, 0},
      {"plus is never taken", "+3\r", 3, 0},
      {"a lone minus gives 0", "-\r", 0, 0},
      {"the largest value", "32767\r", 32767, 0},
      {"the smallest value", "-32768\r", -32768, 0},
      {"too large saturates", "32768\r", 32767, 0},
      {"too small saturates", "-99999\r", -32768, 0},
      {"ten digits end the field and saturate", "9999999999X", 32767, 1},
      {"an extended key whose code is a minus is ignored", extended('-') + "5\r", 5, 0},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    int16_t dest = 42;
    run(c.keys, [&] { enter_integer(panel, 0.1, 0.5, dest); });
    EXPECT_EQ(dest, c.expected);
    EXPECT_EQ(headless->keys_left(), c.keys_left);
  }
}

// The screen with only the panel and this text in white at the field's
// point (639 * 0.18, 479 * 0.5) = (115, 239).
std::vector<uint8_t> panel_with(const char* text) {
  clear_device();
  Panel p;
  draw_panel(p, 0.1, 0.1, 0.8, 0.8, white, blue);
  out_text_xy(115, 239, text);
  return snapshot();
}

TEST_F(EntryFields, TypedTextIsDrawnAtTheFieldPoint) {
  std::array<char, 16> dest{};
  headless->push_keys("AB");  // the keys run out while the field waits
  EXPECT_EQ(test_support::run_to_end([&] { enter_text(panel, 15, 0.1, 0.5, dest); }), 3);
  EXPECT_EQ(snapshot(), panel_with("AB"));
  EXPECT_EQ(dest[0], '\0');
}

TEST_F(EntryFields, BackspacePaintsTheTextOverInTheFillColour) {
  double dest = 0;
  run("12\b\r", [&] { enter_real(panel, 0.1, 0.5, dest); });
  EXPECT_EQ(dest, 1);
  // The rubbed-out digit is gone into the panel's blue, not the background.
  EXPECT_EQ(snapshot(), panel_with("1"));
}

TEST_F(EntryFields, AfterBackspaceTheTextIsInTheOutlineColour) {
  set_colour(yellow);  // typed text takes the current colour until a Backspace
  std::array<char, 16> dest{};
  run("AB\bC\r", [&] { enter_text(panel, 15, 0.1, 0.5, dest); });
  EXPECT_STREQ(dest.data(), "AC");
  EXPECT_EQ(get_colour(), white);
  EXPECT_EQ(count_of(yellow), 0);
  EXPECT_EQ(snapshot(), panel_with("AC"));
}

// Fields placed near a panel's right edge, as the lifting-arm prompt, the
// adjustment and the name fields place theirs: typed to their limit in wide
// characters, every text stays inside the panel, clear of its outline, and
// nothing is left outside it (a character left there would outlive the
// panel's next redraw), at 4:3 and other sizes.
TEST_F(EntryFields, AFieldNearThePanelsRightEdgeKeepsItsTextInsideThePanel) {
  enum class Kind { real, text, integer };
  struct Case {
    const char* name;
    double x, y, width, height, u, v;
    Kind kind;
    std::string keys;
  };
  const Case cases[] = {
      {"the lifting-arm prompt", 0.15, 0.6, 0.7, 0.35, 0.9, 0.25, Kind::real, "-123.45678"},
      {"the adjustment", 0.1, 0.3, 0.8, 0.3, 0.95, 0.8, Kind::real, "-123.45678"},
      {"the adjustment, rubbed out and typed again", 0.1, 0.3, 0.8, 0.3, 0.95, 0.8, Kind::real,
       "-1234.5\b\b\b\b\b0.000000"},
      {"a name in wide letters", 0.15, 0.4, 0.7, 0.4, 0.85, 0.2, Kind::text, "mWmWmWmWmWmWmWm"},
      {"an integer at the very edge", 0.1, 0.1, 0.8, 0.8, 1.0, 0.5, Kind::integer, "-123456789"},
  };
  const std::pair<int, int> sizes[] = {{640, 480}, {480, 960}, {1000, 480}, {64, 64}};
  for (const auto& [width, height] : sizes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << width << " x " << height);
      open_screen();
      set_screen_size(width, height);
      start_graphics();
      draw_panel(panel, c.x, c.y, c.width, c.height, white, red);
      record_text_ink(true);
      double real = 0;
      int16_t integer = 0;
      std::array<char, 16> name{};
      run(c.keys, [&] {
        if (c.kind == Kind::real) enter_real(panel, c.u, c.v, real);
        if (c.kind == Kind::text) enter_text(panel, 15, c.u, c.v, name);
        if (c.kind == Kind::integer) enter_integer(panel, c.u, c.v, integer);
      });
      const std::vector<TextInk> texts = recorded_text_ink();
      record_text_ink(false);
      ASSERT_FALSE(texts.empty());
      const Box inside{panel_column(panel, 0) + 1, panel_row(panel, 1) + 1, panel_column(panel, 1) - 1,
                       panel_row(panel, 0) - 1};
      for (const TextInk& t : texts) {
        EXPECT_TRUE(t.left >= inside.left && t.right <= inside.right && t.top >= inside.top &&
                    t.bottom <= inside.bottom)
            << '"' << t.text << "\" ink columns " << t.left << ".." << t.right << ", rows " << t.top << ".."
            << t.bottom << "; inside the panel: " << inside;
      }
      EXPECT_EQ(texts.back().text.size(), c.kind == Kind::text ? 15u : 10u) << "the field ends at its limit";
      // Outside the panel the screen is still bare.
      const Framebuffer& f = framebuffer();
      int outside = 0;
      for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
          if (!(x >= inside.left - 1 && x <= inside.right + 1 && y >= inside.top - 1 && y <= inside.bottom + 1))
            outside += f.at(x, y) != black;
      EXPECT_EQ(outside, 0);
    }
  }
}

}  // namespace
}  // namespace panels_test
