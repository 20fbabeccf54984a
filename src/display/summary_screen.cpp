/*
 * Puts one pass on the screen as a summary and, for show_summary, waits for a key and clears it
 * again. draw_summary first draws the graph frame, because the layout that call returns is what
 * the valve diagram is then plotted with. The event figures are computed from the gear and the
 * motion table and go to the valve-events panel, while the engine's data comes straight from the
 * pass. Text size and colour are state of the device, not of a panel, so the order of the drawing
 * calls matters: a panel's text relies on the colour draw_panel left, and the size must be set
 * again after a large heading.
 */
#include "display/summary_screen.h"

#include <array>
#include <cstdio>
#include <optional>

#include "analysis/valve_events.h"
#include "display/display_text.h"
#include "display/figure_text.h"
#include "display/motion_graphs.h"
#include "records/dimension_table.h"
#include "model/core/angles.h"
#include "panels/panel_text.h"
#include "platform/keyboard.h"

namespace {

constexpr double text_u = 0.05;
constexpr const char* lengths_note = " (lengths in the engine's unit)";

// One figure line of the valve-events panel.
struct EventLine {
  // Height in the panel as a fraction, growing upwards: a heading at 0.85 stands above its first
  // figure at 0.77.
  double v;
  const char* format;
};

// Lines and values are paired by index, so both lists must keep the same order, and each format
// must take exactly one double.
void draw_end_of_cylinder(const Panel& valve_events_panel, const char* heading, double heading_v, const std::array<EventLine, 6>& lines,
                          const std::array<std::optional<double>, 6>& values) {
  panel_printf(valve_events_panel, text_u, heading_v, "%s", heading);
  // The finished text is passed through "%s" because it may hold a percent sign of its own, which
  // would be read as a conversion if the text were used as the format.
  for (size_t k = 0; k < lines.size(); ++k)
    panel_printf(valve_events_panel, text_u, lines[k].v, "%s",
                 format_figure(lines[k].format, values[k]).c_str());
}

void draw_valve_events(Panel& valve_events_panel, const GearModel& gear, const ValveEventFigures& f) {
  draw_panel(valve_events_panel, 0.57, 0.03, 0.4, 0.52, red, white);
  set_large_text();
  panel_printf(valve_events_panel, text_u, 0.98, "     VALVE  EVENTS");
  set_normal_text();  // and the panel's outline colour, red, stays set

  // The panel and its heading are already drawn here, so a wrong admission still shows a panel,
  // with the reason in place of the figures.
  if (!f.admission_valid) {
    // The events are only defined for inside or outside admission.
    panel_printf(valve_events_panel, text_u, 0.85, "Admission must be 1 or -1 (it is %d)", gear.admission);
    return;
  }
  draw_end_of_cylinder(valve_events_panel, "CYLINDER HEAD END", 0.85,
                       {{{0.77, "Admission   %6.2f %% (before dead centre)"},
                         {0.72, "Cut-off     %6.2f %% "},
                         {0.67, "Exhaust     %6.2f %% "},
                         {0.62, "Compression %6.2f %% "},
                         {0.57, "Lead        %6.3f    "},
                         {0.52, "Maximum valve opening %5.3f"}}},
                       {f.percent[head_admission], f.percent[head_cut_off], f.percent[head_exhaust],
                        f.percent[head_compression], f.head_lead, f.head_opening});
  // The same six lines, all 0.41 lower: the heading goes from 0.85 to 0.44 and the first figure
  // from 0.77 to 0.36.
  draw_end_of_cylinder(valve_events_panel, "CRANKSHAFT END", 0.44,
                       {{{0.36, "Admission   %6.2f %% (before dead centre)"},
                         {0.31, "Cut-off     %6.2f %% "},
                         {0.26, "Exhaust     %6.2f %% "},
                         {0.21, "Compression %6.2f %% "},
                         {0.16, "Lead        %6.3f    "},
                         {0.11, "Maximum valve opening %5.3f"}}},
                       {f.percent[crank_admission], f.percent[crank_cut_off], f.percent[crank_exhaust],
                        f.percent[crank_compression], f.crank_lead, f.crank_opening});
}

// The engine's title in large text. A stored name may have 29 characters,
// which in large text would run out of the panel: the title is then drawn
// narrower, as wide as the panel allows (at the least half as wide as
// large text), at the same height.
void draw_engine_title(const Panel& engine_data_panel, const EngineRecord& engine) {
  char title[panel_text_buffer];
  std::snprintf(title, sizeof title, "  ENGINE: %s", record_name(engine).c_str());
  // Pixels from the start of the title to just inside the panel's right edge.
  const int room = panel_column(engine_data_panel, 1) - 1 - panel_column(engine_data_panel, text_u);
  set_large_text();
  // The width is measured again after every narrowing, in the font just set, so the loop stops at
  // the widest size that fits. At 12/16 it stops in any case, and the title is drawn even if it is
  // still too wide.
  for (int16_t across = 23; across >= 12 && text_width(title) > room; --across) {
    set_user_char_size(across, 16, 9, 4);  // large text is 24/16 across
    set_text_style(small_font, horiz_dir, user_char_size);
  }
  panel_printf(engine_data_panel, text_u, 0.995, "%s", title);
}

void draw_engine_data(Panel& engine_data_panel, const PassView& pass) {
  const PassSolution& s = pass.solution;
  draw_panel(engine_data_panel, 0.03, 0.03, 0.49, 0.85, blue, white);
  draw_engine_title(engine_data_panel, pass.engine);
  // The title may have left a narrowed font set; without this the data lines would be drawn in it.
  set_normal_text();  // in the outline colour, blue

  panel_printf(engine_data_panel, text_u, 0.94, " Lifting arm at %3.1f deg,rel. to midgear (at %3.1fdeg)",
               degrees_from_radians(s.lifting_arm_angle), mid_gear_angle_deg(s));
  // This angle is held in degrees already, unlike the solution's arm and link angles, which are
  // converted from radians.
  panel_printf(engine_data_panel, text_u, 0.91, " Lifting arm angle for equal leads set at %4.1f deg.",
               pass.equal_lead_arm_angle);
  // With nineteen dimensions the last line stands at 0.85 - 0.03 * 18 = 0.31, just above the note
  // at 0.25. More dimensions would run into the note.
  for (int k = 0; k < dimension_count; ++k)
    panel_printf(engine_data_panel, text_u, 0.85 - 0.03 * k, "%-43s %-5.3f", dimension_labels[k],
                 pass.dimensions[k]);
  // Said once for the whole screen: the dimensions, the figures and the
  // valve diagram's scales alike.
  panel_printf(engine_data_panel, text_u, 0.25, "%s", lengths_note);

  set_colour(red);
  panel_printf(engine_data_panel, text_u, 0.13, " Die deflection (engine on dead centres)  %5.3f",
               s.die_deflection);
  panel_printf(engine_data_panel, text_u, 0.10, " Minimum angle of link (anticlockwise)   %4.2f deg.",
               degrees_from_radians(s.link_angle_min));
  panel_printf(engine_data_panel, text_u, 0.07, " Maximum angle of link (clockwise)       %4.2f deg.",
               degrees_from_radians(s.link_angle_max));
}

}  // namespace

SummaryPanels draw_summary(const PassView& pass) {
  const GearModel& gear = pass.engine.gear;
  const MotionTable& motion = pass.solution.motion;
  SummaryPanels p;
  const ValveDiagramLayout diagram = draw_graph_frame(gear, motion);
  p.graph = diagram.panel;

  draw_panel(p.title, 0.05, 0.9, 0.45, 0.07, white, red);
  set_large_text();
  panel_printf(p.title, 0.1, 0.9, " SUMMARY  Any Key for MENU");

  // The title left large text in the title panel's colour, so both are set again before the
  // diagram is plotted.
  set_normal_text();
  set_colour(white);
  plot_valve_diagram(diagram, motion);

  const ValveEventFigures figures = compute_valve_events(gear, motion);
  draw_valve_events(p.valve_events, gear, figures);
  draw_engine_data(p.engine_data, pass);

  set_normal_text();
  return p;
}

void show_summary(const PassView& pass, int16_t full) {
  if (full == 0) {
    draw_graph_frame(pass.engine.gear, pass.solution.motion);
    return;
  }
  draw_summary(pass);
  getch();
  clear_viewport();
}
