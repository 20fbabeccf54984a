// The printed report's pages, each drawn by the screens' own drawers at a
// place of its own on the page.
#include "display/report_pages.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "analysis/figures_of_merit.h"
#include "display/diagrams_drawing.h"
#include "display/display_text.h"
#include "display/linkage_diagram.h"
#include "display/notching_drawing.h"
#include "display/notching_plots.h"
#include "display/what_if_picture.h"
#include "graphics/device.h"
#include "model/core/angles.h"
#include "model/core/gear_dimensions.h"
#include "panels/panel_layout.h"
#include "panels/panel_text.h"

namespace {

// Takes one %s, the engine's name, which begin_page hands to draw_title_bar; the page number is
// drawn separately at the bar's right end.
constexpr const char* title_format = " LINKWRIGHT REPORT     Engine: %s";
constexpr const char* page_format = "page %d of %d";

constexpr const char* engine_format = "The valve gear of the engine \"%s\" from %s";
constexpr const char* printed_format = "Printed %s by Linkwright, %s.";
constexpr const char* unit_line =
    "Lengths in the engine's unit, the one its dimensions were typed in (the record does not say which); "
    "angles in degrees.";
constexpr const char* mid_gear_format = "Mid-gear: the lifting arm at %.1f deg to the horizontal (positive downwards).";
constexpr const char* equal_lead_format =
    "Equal leads set at %.1f deg from mid-gear; that valve reference is kept at every setting.";
constexpr const char* range_format =
    "Settings %.1f to %.1f deg from mid-gear, step %.1f deg, positive downwards; below 0 the crank turns backwards.";
// The %s is the phrase first_page builds for the table's pages, since their number varies;
// contents_end_format then carries on the same sentence with the two page numbers that follow from
// it.
constexpr const char* contents_format =
    "Pages: 1 the gear and its dimensions; 2 the gear at mid-gear and at the range's ends; %s;";
constexpr const char* contents_end_format = "%d the polar valve diagram; %d the valve ellipses and the port openings.";
constexpr const char* dimensions_title = "DIMENSIONS  (numbered as on the diagram)";
constexpr const char* no_rocker_note = "Rocker 0 (none) is worked as 1, ratio 1: driven directly.";

constexpr const char* mid_gear_picture_format = "At mid-gear (%.1f deg), crank at 0";
constexpr const char* first_picture_format = "At the range's first setting, %.1f deg, crank at 0";
constexpr const char* last_picture_format = "At the range's last setting, %.1f deg, crank at 0";
constexpr const char* cannot_picture = "The gear cannot be brought to this setting: it locks";
// The first line serves as the heading. notes() takes the number of lines from the array itself,
// so a line can be added here without a count to change, but the panel's place stays the same
// height and must still hold them.
constexpr const char* picture_notes[] = {
    "THE GEAR AT ITS SETTINGS",
    "Drawn to scale with the crank at position 0 of the",
    "table (results.txt's crank 0), the lifting arm at",
    "the setting: the eccentrics, their rods, the link,",
    "the lifting arm and hanger in blue, the crank and",
    "the connecting rod in red; dotted, the line of stroke.",
    "The numbers of the dimensions are on page 1.",
};
constexpr const char* table_notes[] = {
    "UNITS",
    "Settings in deg from mid-gear, positive downwards;",
    "events in % of the stroke from that end's dead centre;",
    "lead, port opening, die slip and valve travel in the",
    "engine's unit; + : the valve runs past the port.",
};
constexpr const char* polar_notes[] = {
    "READING THE POLAR DIAGRAM",
    "At every crank angle the valve's distance from mid",
    "position is set off along the crank: the head end's",
    "port takes steam outside the steam-lap circle on one",
    "loop, the crank end's on the other; each crossing of",
    "a lap circle is an event. Crank angles as results.txt",
    "counts them, 2 deg a position; % of the stroke from",
    "that end's dead centre, as in the notching table.",
};
constexpr const char* ellipse_notes[] = {
    "THE ELLIPSES AND PORT OPENINGS",
    "Valve against piston, from the sweep of each setting,",
    "the steam and exhaust laps and the port fully open",
    "dotted. The port opening to steam is the valve's",
    "travel past the lap, at most the port's width, at",
    "each crank angle; the white dashes mark each end's",
    "dead centre. Lengths in the engine's unit.",
};

// Panels of a page: each page places its own.
struct PagePanels {
  Panel title, block, left, right, lower, notes;
};

// The values go straight to snprintf, so a std::string must be passed as c_str() and each value
// must match its conversion. Text longer than the buffer is cut short, not refused.
std::string formatted(const char* format, auto... values) {
  char text[panel_text_buffer * 2];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Starts a page on a cleared device, so it must run before any of the page's other panels are
// drawn. It leaves white as the drawing colour.
void begin_page(const ReportDocument& doc, PagePanels& panels, int page, int count) {
  // White paper: the panels stand on it in the screens' colours.
  set_bk_colour(white);
  // After set_bk_colour, because clearing fills with the background colour in force.
  clear_device();
  set_normal_text();
  draw_title_bar(panels.title, title_format, doc.engine_name);
  set_colour(white);
  // Drawn after the title bar, which would otherwise cover it.
  text_right(panels.title, 0.99, 0.75, formatted(page_format, page, count).c_str());
}

// Lines of text in a panel of their own, the first a heading.
template <size_t N>
void notes(Panel& p, const PanelPlace& at, const char* const (&lines)[N]) {
  // The panel is placed first: the line positions below are worked out from where it stands.
  draw_panel(p, at.x, at.y, at.width, at.height, blue, white);
  const TextLines l = text_lines(p, line_gap_px);
  for (size_t k = 0; k < N; ++k) panel_printf(p, 0.03, l.v(static_cast<int>(k)), "%s", lines[k]);
}

// Gathers what the three diagram drawers take. The colours are put in the caller's vector, in the
// order of d.shown, and diagram_page keeps that vector until its last drawer has returned.
DiagramCurves curves_of(const DiagramsScreen& d, std::vector<int16_t>& colours) {
  colours.clear();
  for (const ShownSetting& x : d.shown) colours.push_back(x.colour);
  DiagramCurves c;
  c.diagrams = d.diagrams;
  c.colours = colours;
  // A picked index beyond the diagrams leaves c.picked at its initial value, so no drawer is given
  // an index out of range.
  if (d.picked < d.diagrams.size()) c.picked = d.picked;
  c.harmonic = d.harmonic;
  return c;
}

// How the pages are numbered: the table takes one page, and more when its
// rows do not fit there.
struct PagePlan {
  // Pages 1 and 2 are fixed and the table starts at 3, so everything after it follows from
  // table.pages. With 2 table pages the table is on 3 and 4, the polar diagram on 5 and the
  // ellipses on 6, which is also the count.
  ReportDocument::TablePlan table;
  int polar_page() const { return 3 + table.pages; }
  int ellipse_page() const { return polar_page() + 1; }
  int count() const { return ellipse_page(); }
};

// Top edge at 0.5 + 0.42 = 0.92, the same as later_table_place's 0.03 + 0.89, so the table hangs
// from the same height on every page it takes. Rows per page are measured at these places, so a
// change here changes the page count too.
constexpr PanelPlace table_place{0.02, 0.5, 0.96, 0.42};
// As the notching screen places them: the figures of merit take six lines
// and their title.
constexpr PanelPlace merit_place{0.02, 0.295, 0.58, 0.195};
constexpr PanelPlace table_notes_place{0.63, 0.295, 0.35, 0.195};
constexpr PlotStrip plot_strip{0.02, 0.03, 0.96, 0.25, 0.03};
constexpr PanelPlace later_table_place{0.02, 0.03, 0.96, 0.89};
// The last page's table, under the title bar.
PanelPlace last_table_place(double height) {
  // The top edge stays put and the bottom rises as the height shrinks: a height of 0.3 gives y =
  // 0.03 + 0.89 - 0.3 = 0.62.
  return {later_table_place.x, later_table_place.y + later_table_place.height - height, later_table_place.width,
          height};
}

void first_page(ReportDocument& doc, PagePanels& panels, const PagePlan& plan) {
  begin_page(doc, panels, 1, plan.count());
  Panel& b = panels.block;
  draw_panel(b, 0.02, 0.655, 0.96, 0.265, blue, white);
  const TextLines lines = text_lines(b, line_gap_px);
  set_large_text();
  panel_printf(b, 0.015, lines.v(0), engine_format, doc.engine_name.c_str(), doc.source.c_str());
  set_normal_text();
  const NotchingScreen& t = *doc.table;
  // The table's last page is 2 + pages: with 3 table pages this reads "3 to 5 the notching table".
  const std::string table_pages =
      plan.table.pages == 1 ? "3 the notching table" : formatted("3 to %d the notching table", 2 + plan.table.pages);
  const std::string texts[] = {
      formatted(printed_format, doc.date.c_str(), doc.version.c_str()),
      unit_line,
      formatted(mid_gear_format, degrees_from_radians(t.input.mid_gear_angle)),
      formatted(equal_lead_format, doc.equal_lead_deg),
      formatted(range_format, doc.range.from_deg, doc.range.to_deg, doc.range.step_deg),
      formatted(contents_format, table_pages.c_str()),
      formatted(contents_end_format, plan.polar_page(), plan.ellipse_page()),
  };
  int k = 2;
  for (const std::string& text : texts) panel_printf(b, 0.015, lines.v(k++), "%s", text.c_str());

  // The diagram four wide to three high, as the review shows it.
  draw_linkage_sketch(panels.left, {0.02, 0.02, 0.567, 0.62});

  Panel& d = panels.right;
  draw_panel(d, 0.607, 0.02, 0.373, 0.62, blue, white);
  const TextLines rows = text_lines(d, line_gap_px);
  panel_printf(d, 0.04, rows.v(0), "%s", dimensions_title);
  for (int i = 0; i < dimension_count; ++i) {
    const double v = rows.v(i + 2);
    text_right(d, 0.1, v, formatted("%d", i).c_str());
    panel_printf(d, 0.14, v, "%s", dimension_short_names[static_cast<size_t>(i)]);
    const double value = dimension_value(doc.gear, i);
    // Both formats take a double, as dimension_value gives even the whole-number dimensions.
    text_right(d, 0.95, v, formatted(is_whole_number(i) ? "%.0f" : "%.3f", value).c_str());
  }
  // As stored; the solution reads no rocker as a rocker of equal arms.
  if (doc.gear.rocker_type == 0) panel_printf(d, 0.04, rows.v(dimension_count + 3), "%s", no_rocker_note);
}

void pictures_page(ReportDocument& doc, PagePanels& panels, const PagePlan& plan) {
  begin_page(doc, panels, 2, plan.count());
  // Upper left, upper right, lower left; the notes take the remaining quarter. Places, formats and
  // targets are matched by index to doc.pictures, which make_report_document fills as mid-gear,
  // last setting, first setting: reorder one and the titles no longer fit their pictures.
  const std::array<PanelPlace, 3> places{{{0.02, 0.475, 0.475, 0.445}, {0.505, 0.475, 0.475, 0.445},
                                          {0.02, 0.02, 0.475, 0.445}}};
  const std::array<const char*, 3> formats{mid_gear_picture_format, last_picture_format, first_picture_format};
  std::array<Panel*, 3> targets{&panels.left, &panels.right, &panels.lower};
  for (size_t k = 0; k < doc.pictures.size(); ++k) {
    const std::string title = formatted(formats[k], doc.pictures[k].setting_deg);
    draw_gear_pose(*targets[k], places[k], title.c_str(), doc.pictures[k].pose, cannot_picture);
  }
  notes(panels.notes, {0.505, 0.02, 0.475, 0.445}, picture_notes);
}

// Draws by moving the scroll position of the document's one table, so each branch sets first_row
// itself and pages can be drawn in any order.
void table_page(ReportDocument& doc, PagePanels& panels, const PagePlan& plan, int page) {
  NotchingScreen& t = *doc.table;
  begin_page(doc, panels, page, plan.count());
  if (page == 3) {
    t.scroll.first_row = 0;
    draw_notching_table(t, table_place);
    draw_notching_merit(t, merit_place);
    notes(panels.notes, table_notes_place, table_notes);
    draw_notching_plots(t, plot_strip);
    return;
  }
  // The rows after page 3's, a page at a time; the last page is full, as
  // the screen scrolls, so it may show again a few rows of the one before.
  t.scroll.first_row = plan.table.first_page_rows + (page - 4) * plan.table.later_page_rows;
  // With 12 rows on page 3 and 30 on a later page, page 4 starts at row 12 and page 5 at row 42,
  // counting from 0. The last table page gets the shortened place worked out in plan_of.
  const bool last = page == 2 + plan.table.pages;
  draw_notching_table(t, last ? last_table_place(plan.table.last_page_height) : later_table_place);
}

void diagram_page(ReportDocument& doc, PagePanels& panels, const PagePlan& plan, bool polar) {
  begin_page(doc, panels, polar ? plan.polar_page() : plan.ellipse_page(), plan.count());
  // Declared here, outside curves_of, so that the colours last as long as the drawing below.
  std::vector<int16_t> colours;
  const DiagramCurves c = curves_of(doc.diagrams, colours);
  if (polar) {
    draw_polar_diagram(panels.left, {0.02, 0.25, 0.96, 0.67}, c);
  } else {
    draw_valve_ellipses(panels.left, {0.02, 0.25, 0.475, 0.67}, c);
    draw_port_openings(panels.right, {0.505, 0.25, 0.475, 0.67}, c);
  }
  draw_event_angles(panels.lower, {0.02, 0.02, 0.6, 0.21}, c);
  if (polar)
    notes(panels.notes, {0.63, 0.02, 0.35, 0.21}, polar_notes);
  else
    notes(panels.notes, {0.63, 0.02, 0.35, 0.21}, ellipse_notes);
}

// The rows that fit the table's panel at a place, found by drawing it.
int rows_fitting(ReportDocument& doc, const PanelPlace& at) {
  // Measuring really draws: it wipes the device and resets the table's scroll, so it must not run
  // halfway through a page. The text size is the one begin_page sets, so the rows counted are
  // those the page will hold.
  clear_device();
  set_normal_text();
  doc.table->scroll.first_row = 0;
  draw_notching_table(*doc.table, at);
  // At least 1, since plan_of divides by the result.
  return std::max(1, doc.table->scroll.visible_rows);
}

}  // namespace

// Reads doc's engine name, equal-lead setting and range, so these must be set beforehand. It
// leaves the table, the diagrams and the three pictures ready to draw; the page plan is worked out
// later, when first needed.
void make_report_document(ReportDocument& doc, const GearTrial& trial, std::vector<NotchingRow> rows,
                          const FiguresOfMerit& merit) {
  doc.table = std::make_unique<NotchingScreen>(1);
  NotchingScreen& t = *doc.table;
  t.rows = std::move(rows);
  t.merit = merit;
  t.engine_name = doc.engine_name;
  t.input = trial.input;
  t.pass_angle_rad = std::nullopt;
  t.equal_lead_deg = doc.equal_lead_deg;
  t.range = doc.range;
  // Rebuilt from the rows so that settings and rows agree in number and order; the first and last
  // of them also give the pictures their settings.
  t.settings.clear();
  for (const NotchingRow& r : t.rows) t.settings.push_back(r.setting);
  make_notching_lines(t);  // the lines the table draws, of these rows

  // The diagrams' settings with the equal-lead setting in the pass's place.
  NotchingScreen with_equal_leads(1);
  // A temporary screen, separate from t, because its settings include the equal-lead one while t's
  // must stay those of its rows.
  with_equal_leads.engine_name = doc.engine_name;
  with_equal_leads.input = trial.input;
  notching_settings(doc.range, equal_lead_setting_rad(doc.equal_lead_deg), with_equal_leads.settings);
  start_diagrams_screen(doc.diagrams, with_equal_leads);
  recompute_diagrams_screen(doc.diagrams);

  // Working space shared by the three calls below; nothing here reads it afterwards.
  auto work = std::make_unique<SweepResult>();
  // Mid-gear is the setting at angle 0. With no rows, the other two fall back to a default
  // setting, as front() and back() of an empty vector are undefined. The order must match the
  // formats in pictures_page.
  const std::array<NotchingSetting, 3> pictured{NotchingSetting{0, 0, false},
                                                t.settings.empty() ? NotchingSetting{} : t.settings.back(),
                                                t.settings.empty() ? NotchingSetting{} : t.settings.front()};
  for (size_t k = 0; k < pictured.size(); ++k) {
    // The degrees are for the picture's title, the radians for the solution; both come from the
    // same setting.
    doc.pictures[k].setting_deg = pictured[k].angle_deg;
    doc.pictures[k].pose = pose_at_setting(trial.input.gear, trial.input.mid_gear_angle, pictured[k].angle_rad, *work);
  }
}

namespace {

// Worked out at the first call and kept in doc.table_plan, because it takes many trial drawings.
// The plan therefore belongs to the rows the table held at that moment.
PagePlan plan_of(ReportDocument& doc) {
  if (!doc.table_plan) {
    ReportDocument::TablePlan t;
    const int rows = static_cast<int>(doc.table->rows.size());
    t.first_page_rows = rows_fitting(doc, table_place);
    t.later_page_rows = rows_fitting(doc, later_table_place);
    if (rows > t.first_page_rows) {
      // The rows after page 3, divided by a later page's rows and rounded up. For 80 rows, 12 on
      // page 3 and 30 on a later page: 1 + (68 + 29) / 30 = 4 pages, and left_over below is 80 -
      // 12 - 2 * 30 = 8.
      t.pages = 1 + (rows - t.first_page_rows + t.later_page_rows - 1) / t.later_page_rows;
      // The last page's table just tall enough for the rows left, so none
      // is shown twice: a step of its height adds at most one row.
      const int left_over = rows - t.first_page_rows - (t.pages - 2) * t.later_page_rows;
      // The full height stands if no smaller one holds the rows left.
      t.last_page_height = later_table_place.height;
      // Tries heights from small to large and stops at the first that fits, drawing the table each
      // time.
      for (double h = 0.1; h < later_table_place.height; h += 0.005) {
        if (rows_fitting(doc, last_table_place(h)) >= left_over) {
          t.last_page_height = h;
          break;
        }
      }
    }
    doc.table_plan = t;
  }
  return PagePlan{*doc.table_plan};
}

}  // namespace

// Takes the document by non-const reference because the first call may measure the table, which
// draws on the device and stores the plan.
int report_page_count(ReportDocument& doc) { return plan_of(doc).count(); }

// The panels are returned as the drawers have just placed them, so they are copied after the page
// is drawn. The table's own panels live in doc.table and change with the next table page.
std::vector<ReportPagePanel> draw_report_page(ReportDocument& doc, int page) {
  // Before any drawing of the page: a first call here clears the device and draws trial tables,
  // which begin_page then wipes.
  const PagePlan plan = plan_of(doc);
  PagePanels p;
  if (page == 1) {
    first_page(doc, p, plan);
    return {{"title", p.title}, {"title block", p.block}, {"diagram", p.left}, {"dimensions", p.right}};
  }
  if (page == 2) {
    pictures_page(doc, p, plan);
    return {{"title", p.title}, {"mid-gear", p.left}, {"last setting", p.right}, {"first setting", p.lower},
            {"notes", p.notes}};
  }
  if (page >= 3 && page < plan.polar_page()) {
    table_page(doc, p, plan, page);
    std::vector<ReportPagePanel> panels{{"title", p.title}, {"table", doc.table->table_panel}};
    if (page == 3) {
      panels.push_back({"merit", doc.table->merit_panel});
      panels.push_back({"notes", p.notes});
      for (const Panel& plot : doc.table->plot_panels) panels.push_back({"plot", plot});
    }
    return panels;
  }
  if (page == plan.polar_page()) {
    diagram_page(doc, p, plan, true);
    return {{"title", p.title}, {"polar", p.left}, {"events", p.lower}, {"notes", p.notes}};
  }
  if (page == plan.ellipse_page()) {
    diagram_page(doc, p, plan, false);
    return {{"title", p.title}, {"ellipses", p.left}, {"ports", p.right}, {"events", p.lower}, {"notes", p.notes}};
  }
  // A number outside 1 to the page count draws no page and gives no panels.
  return {};
}

std::vector<DisplayList> draw_report_pages(ReportDocument& doc) {
  // Counted before recording starts, so the plan's trial drawings stay out of the pages; the calls
  // in the loop then find the plan already made.
  const int count = report_page_count(doc);
  std::vector<DisplayList> pages;
  record_drawing(true);
  for (int page = 1; page <= count; ++page) {
    draw_report_page(doc, page);
    // Taken before the next page clears the device.
    pages.push_back(recorded_drawing());
  }
  // Switched off again so that what is drawn after the report is not recorded.
  record_drawing(false);
  return pages;
}
