// The main menu: seven entries in a green panel at the upper left. Entries
// 1 to 4 and 7 come back to it; 5 and 6 close the record file and leave,
// telling the main loop by quit_requested whether to run another pass.
#include "flow/main_menu.h"

#include "display/animation.h"
#include "display/notching_session.h"
#include "display/pass_view.h"
#include "display/summary_screen.h"
#include "dialogs/engine_dialog.h"
#include "flow/kept_gear.h"
#include "panels/panel.h"
#include "panels/panel_text.h"
#include "graphics/device.h"
#include "platform/keyboard.h"

namespace {

struct MenuLine {
  double v;
  const char* text;
};

constexpr MenuLine menu_lines[] = {
    {0.9, "Enter choice: 1 --- 7"},
    {0.8, "1.  Animation"},
    {0.7, "2.  Summary of results"},
    {0.6, "3.  Adjust lifting arm"},
    {0.5, "4.  Save or Delete record"},
    {0.4, "5.  Modify this, or select"},
    {0.3, "    another engine?"},
    {0.225, "7.  Notching table"},  // in the gap above Quit: 1 to 6 keep their places
    {0.15, "6.  Quit"},
};

void draw_menu_panel(Panel& menu_panel, int16_t outline, int16_t fill) {
  draw_panel(menu_panel, 0.05, 0.6, 0.3, 0.35, outline, fill);
}

void draw_menu(Panel& menu_panel) {
  draw_menu_panel(menu_panel, white, green);
  outline_panel(menu_panel, white);  // leaves the colour white for the texts
  for (const MenuLine& line : menu_lines) panel_printf(menu_panel, 0.1, line.v, "%s", line.text);
}

// The animation, the summary and the notching table draw over the whole screen: the menu is
// painted out in the background colour first, and drawn on top afterwards.
void erase_menu(Panel& menu_panel) { draw_menu_panel(menu_panel, light_grey, light_grey); }

PassView view_of(const Pass& pass) {
  return PassView{pass.record, pass.dimensions, pass.solution, pass.equal_lead_arm_angle};
}

}  // namespace

int16_t run_main_menu(Pass& pass) {
  Panel menu_panel;  // the menu's geometry, drawn afresh on every wait
  set_bk_colour(light_grey);
  for (;;) {
    draw_menu(menu_panel);
    // Each code counts by itself: an extended key's 0 and its scan code are
    // two codes, neither of them a choice unless it is 1 to 7.
    switch (getch()) {
      case '1':
        erase_menu(menu_panel);
        run_animation(pass.record, pass.solution);
        break;
      case '2':
        erase_menu(menu_panel);
        show_summary(view_of(pass), 1);
        break;
      case '3':
        engine_dialog(adjust_lifting_arm, pass);
        clear_device();
        break;
      case '4':
        engine_dialog(save_or_delete, pass);
        clear_device();
        break;
      case '5':
        engine_dialog(close_record_file, pass);
        return 0;
      case '6':
        engine_dialog(close_record_file, pass);
        return 1;
      case '7':
        erase_menu(menu_panel);
        // A gear kept on the what-if screen becomes the engine, as if typed in.
        if (const std::optional<GearModel> kept = show_notching_table(view_of(pass)))
          make_current_engine(pass, *kept);
        break;
      default:
        break;
    }
  }
}
