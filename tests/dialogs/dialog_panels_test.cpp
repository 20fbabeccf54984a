// The panels of the menu's dialogs as the user sees them at their first
// question: where they stand, outlined and filled in their colours, with
// their texts in the outline colour.
#include <functional>
#include <string>

#include "dialog_fixture.h"
#include "dialogs/engine_dialog.h"
#include "model/mid_gear.h"
#include "support/sample_gears.h"

namespace dialog_test {
namespace {

// Runs a menu dialog on scripted keys and checks by pixel counts the panel it had drawn when it
// first asked for a key. The backend copies the framebuffer at each key read; the test looks at
// the first copy alone, and the later keys only carry the dialog to its end. The case's rectangle
// goes through the panel functions to give pixel edges, and the border and the interior are then
// counted separately.
struct PanelCase {
  const char* what;
  std::function<void(Pass&)> open;  // runs the dialog with the keys below
  std::string keys;
  double x, y, width, height;
  uint8_t outline, fill;
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.what; }

class DialogPanels : public DialogTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(DialogPanels, OutlinedAndFilledInTheirColoursWithTheTextInTheOutlineColour) {
  const PanelCase& c = GetParam();
  write_records({make_record("Sample", sample_gears::model_locomotive())});
  pass.record = make_record("Sample", sample_gears::model_locomotive());
  set_working_name(pass, "Sample");
  pass.solution.mid_gear_angle = find_mid_gear(pass.record.gear);

  ScreenAtKeys& b = keys_with_screens(c.keys);
  record_file_op(pass.records, pass.record, "", 'I', data_file_name, "");
  // Reading past the scripted keys ends the program with code 3, so a case's keys must cover every
  // read its dialog makes.
  EXPECT_EQ(run_to_end([&] { c.open(pass); }), -1);
  ASSERT_FALSE(b.screens.empty());
  const Framebuffer& s = b.screens.front();

  const Panel p{c.x, c.y, c.width, c.height, 0, 0};
  // Panel height 1 is the top edge and 0 the bottom, while pixel rows grow downwards.
  const Box box{panel_column(p, 0), panel_row(p, 1), panel_column(p, 1), panel_row(p, 0)};
  int edge_pixels = 0, edge_in_outline = 0;
  for (int x = box.left; x <= box.right; ++x)
    for (int y : {box.top, box.bottom}) {
      ++edge_pixels;
      edge_in_outline += s.at(x, y) == c.outline;
    }
  // Corners are visited by both loops, but they enter both counters twice, so equality still means
  // every border pixel matches.
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x : {box.left, box.right}) {
      ++edge_pixels;
      edge_in_outline += s.at(x, y) == c.outline;
    }
  EXPECT_EQ(edge_in_outline, edge_pixels) << "the outline is not all in colour " << int{c.outline};

  // Box edges are inclusive: columns 10 to 20 leave 11 to 19 inside, 9 wide, hence the + 1 in the
  // area.
  const Box inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  const int area = (inner.right - inner.left + 1) * (inner.bottom - inner.top + 1);
  const int filled = count_colour(s, inner, c.fill);
  const int text = count_colour(s, inner, c.outline);
  // The sum works only while fill and outline differ; equal colours would count each pixel twice.
  EXPECT_EQ(filled + text, area) << "other colours inside the panel";
  EXPECT_GT(filled, area / 2) << "not filled in colour " << int{c.fill};
  EXPECT_GT(text, 100) << "no text in colour " << int{c.outline};
}

INSTANTIATE_TEST_SUITE_P(
    MenuDialogs, DialogPanels,
    ::testing::Values(PanelCase{"lifting-arm adjustment", [](Pass& p) { engine_dialog(adjust_lifting_arm, p); },
                                typed("5") + " ", 0.1, 0.3, 0.8, 0.3, white, red},
                      PanelCase{"save or delete", [](Pass& p) { engine_dialog(save_or_delete, p); }, "C", 0.15,
                                0.4, 0.7, 0.4, white, red}),
    [](const ::testing::TestParamInfo<PanelCase>& param) {
      // Test names must be unique within a suite, so a third case needs its own branch here.
      return std::string(param.param.what).find("adjust") != std::string::npos ? "Adjustment" : "SaveOrDelete";
    });

}  // namespace
}  // namespace dialog_test
