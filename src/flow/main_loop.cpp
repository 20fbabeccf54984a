// The title screen and the passes of the main loop: engine choice, review,
// mid-gear, the equal-lead lifting-arm setting, the die deflection on dead
// centres, the sweep with its results file, then the menu. The order of a
// pass is fixed; only the menu leads out of it.
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <string>

#include "dialogs/engine_dialog.h"
#include "dialogs/lifting_arm_prompt.h"
#include "records/record_file.h"
#include "flow/main_loop.h"
#include "flow/main_menu.h"
#include "model/core/angles.h"
#include "model/lifting_arm_step.h"
#include "model/mid_gear.h"
#include "panels/entry_fields.h"
#include "panels/panel.h"
#include "panels/panel_text.h"
#include "panels/screen.h"
#include "platform/clock.h"
#include "graphics/device.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"

namespace {

constexpr int title_ms = 5000;
constexpr int please_wait_ms = 2000;

struct PanelLine {
  double v;
  const char* text;
};

// The equal-lead prompt, line by line at panel x 0.1. The blanks set the
// indentation; the last note line carries a line end of its own, which the
// small font does not draw.
constexpr const char* mid_gear_heading = "Mid-gear Lifting arm angle (to horizontal)";
constexpr const char* mid_gear_value = "(positive downwards)  %6.1f degrees";
constexpr PanelLine prompt_notes[] = {
    {0.7, "NOTE:  For the first run choose the lifting arm angle"},
    {0.62, "       at which the leads at each end of the cylinder"},
    {0.54, "       are to be equalised  You will subsequently be"},
    {0.46, "       able to change the lifting arm angle whilst  "},
    {0.38, "       retaining this initial setting\n"},
};
constexpr const char* angle_prompt = "Enter lifting arm angle (Relative to mid-gear) deg";
constexpr const char* deflection_line = "This corresponds to a die deflection of %5.3f";
constexpr const char* please_wait = " Calculation proceeding  -  please wait ";

void draw_prompt_panel(Panel& prompt_panel) {
  draw_panel(prompt_panel, 0.15, 0.6, 0.7, 0.35, white, red);
}

// Reads the equal-lead setting into the pass's equal_lead_arm_angle (in
// degrees) and gives the setting to take. Enter alone keeps the setting in
// force: 0 on the first pass, the last one used (typed here or re-set from
// the menu) on a later pass. The angle held is in radians, so a kept value
// is taken as it stands rather than converted a second time.
double read_equal_lead_setting(Pass& pass, const Panel& prompt_panel) {
  const double in_force = pass.solution.lifting_arm_angle;
  const TypedSetting typed = read_lifting_arm_setting(prompt_panel, 0.9, 0.25, in_force);
  // The setting kept by Enter alone is turned back into degrees by this one
  // factor, as it has always been (degrees_from_radians may round the last
  // bit the other way, which one decimal can show).
  pass.equal_lead_arm_angle = std::isnan(typed.typed_deg) ? in_force * degrees_per_radian : typed.typed_deg;
  return typed.setting_rad;
}

}  // namespace

void run_title_screen() {
  start_graphics();
  set_user_char_size(1, 1, 3, 2);
  set_text_style(sans_serif_font, horiz_dir, 4);
  clear_device();
  Panel title_panel;
  draw_panel(title_panel, 0.2, 0.5, 0.6, 0.25, white, red);
  set_colour(yellow);
  panel_printf(title_panel, 0.07, 0.6, "Linkwright Valvegear");
  set_colour(green);
  set_text_style(sans_serif_font, horiz_dir, 3);
  screen_printf(0.05, 0.1, "%s", program_version);
  delay(title_ms);  // the title needs no key
}

int16_t run_main_loop_pass(Pass& pass) {
  PassSolution& s = pass.solution;

  // Every pass begins from the graphics defaults (black background,
  // whole-screen viewport, small font at the user size).
  start_graphics();
  set_user_char_size(1, 1, 3, 2);

  engine_dialog(select_engine, pass);
  s.crank_index = 0;
  engine_dialog(review_dimensions, pass);

  GearModel& gear = pass.record.gear;
  s.mid_gear_angle = find_mid_gear(gear);

  clear_device();
  Panel prompt_panel;
  draw_prompt_panel(prompt_panel);  // leaves the colour white for the texts
  panel_printf(prompt_panel, 0.1, 0.9, "%s", mid_gear_heading);
  panel_printf(prompt_panel, 0.1, 0.82, mid_gear_value, mid_gear_angle_deg(s));
  for (const PanelLine& line : prompt_notes) panel_printf(prompt_panel, 0.1, line.v, "%s", line.text);
  panel_printf(prompt_panel, 0.1, 0.25, "%s", angle_prompt);
  take_lifting_arm_setting(s, gear, read_equal_lead_setting(pass, prompt_panel));

  draw_prompt_panel(prompt_panel);  // blanks the prompt
  show_die_deflection(prompt_panel, 0.1, 0.6, deflection_line, 0.5, s.die_deflection);

  // The background colour is the colour the screen is cleared to, so it is
  // set first: the text stands on light grey, not on the last background.
  set_bk_colour(light_grey);
  clear_device();
  set_colour(white);
  screen_printf(0.3, 0.5, "%s", please_wait);
  delay(please_wait_ms);  // the text stays up while the sweep runs

  sweep_lifting_arm_setting(s, gear, record_name(pass.record).c_str(), ValveReference::equal_leads);

  clear_device();
  return run_main_menu(pass);
}

void run_program(Pass& pass) {
  run_title_screen();
  // What each pass leaves (the working name, the setting in force) the
  // next one starts from.
  int16_t quit_requested = 0;
  do {
    quit_requested = run_main_loop_pass(pass);
  } while (quit_requested == 0);
  close_graphics();
}

void run_program() {
  Pass pass;
  run_program(pass);
}

int run_program_to_status() {
  try {
    run_program();
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "linkwright: stopped by an internal error: %s\n", e.what());
    return 1;
  }
  return 0;
}
