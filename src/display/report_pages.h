// The printed report of an engine: A4 pages drawn through the graphics
// device by the screens' own drawers (the linkage diagram, the gear
// picture, the notching table, its figures of merit and plots, the valve
// diagrams), each page recorded as a display list for the PDF writer.
//
//   page 1        the title block, the numbered gear diagram, the dimensions
//   page 2        the gear at mid-gear and at the two ends of the range
//   page 3        the notching table, its figures of merit and its plots
//   page 3a ...   the rest of the table, when its rows do not fit page 3
//   next page     the polar valve diagram, with the events' crank angles
//   last page     the valve ellipses and the port openings
//
// Pages are drawn landscape at report_page_width x report_page_height
// pixels, the shape of an A4 sheet inside its 10 mm margins, with the
// texts at the size they have on a 1280 x 960 screen.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/figures_of_merit.h"
#include "analysis/gear_trial.h"
#include "analysis/notching_settings.h"
#include "analysis/notching_table.h"
#include "analysis/valve_diagram_data.h"
#include "display/diagrams_screen.h"
#include "display/notching_screen.h"
#include "graphics/display_list.h"
#include "panels/panel.h"

constexpr int report_page_width = 1400;
constexpr int report_page_height = 960;

// Everything the pages show, computed before they are drawn.
struct ReportDocument {
  std::string engine_name;
  std::string source;   // where the engine came from: "lkw_data.dat"
  std::string date;     // as printed: "2024-05-01"
  std::string version;  // the program's
  GearModel gear;       // as stored
  double equal_lead_deg = 0;
  NotchingRange range;

  // The notching table of the report's settings, as --report prints it,
  // with its figures of merit (the screen's state, drawn by its drawers).
  std::unique_ptr<NotchingScreen> table;
  // The diagrams' settings, chosen as the diagrams screen chooses them
  // with the equal-lead setting in the pass's place, and their diagrams.
  DiagramsScreen diagrams;
  // The gear at crank 0 at mid-gear and at the range's two ends (empty:
  // it cannot be brought there).
  struct Picture {
    double setting_deg = 0;
    std::optional<GearPose> pose;
  };
  std::array<Picture, 3> pictures;

  // How the table's rows go on pages, once fitted (report_page_count).
  struct TablePlan {
    int pages = 1;
    int first_page_rows = 1;
    int later_page_rows = 1;
    double last_page_height = 0;  // of the last page's table, made to hold just its rows
  };
  std::optional<TablePlan> table_plan;
};

// The report of a gear whose trial found mid-gear and the valve reference
// (the names, the gear, the equal-lead setting and the range set in doc
// already): the table is the rows and figures of merit given (--report's
// own), the diagrams and the pictures are computed here.
void make_report_document(ReportDocument& doc, const GearTrial& trial, std::vector<NotchingRow> rows,
                          const FiguresOfMerit& merit);

// How many pages the report has: the table's rows are fitted to its pages
// by drawing them, so the device must be open at the page's size.
int report_page_count(ReportDocument& doc);

// One page (1 to the count) drawn on the device as it stands, and the
// panels it drew its texts in, each named.
struct ReportPagePanel {
  const char* name;
  Panel panel;
};
std::vector<ReportPagePanel> draw_report_page(ReportDocument& doc, int page);

// Every page, drawn in order on the device (open at the page's size) and
// recorded; the device's recording is left off.
std::vector<DisplayList> draw_report_pages(ReportDocument& doc);
