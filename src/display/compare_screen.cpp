// The compare screen's state and keys: the stored engines read once, one
// picked, both engines evaluated as --compare evaluates them, their rows
// paired for the table and kept in setting order for the plots.
#include "display/compare_screen.h"

#include <algorithm>
#include <cstdio>

#include "analysis/cut_off_report.h"
#include "model/core/angles.h"
#include "platform/keyboard.h"
#include "records/record_file.h"

namespace {

// These four are compared with scan, never with key. As plain characters 72 and 80 are H and P,
// and P has its own meaning in compare_screen_key, so the two codes must not be mixed.
constexpr int scan_up = 72;
constexpr int scan_page_up = 73;
constexpr int scan_down = 80;
constexpr int scan_page_down = 81;

// Sorts its own copy, so the comparison's rows keep their order; rows at the same angle stay in
// the order they came.
std::vector<NotchingRow> in_setting_order(std::vector<NotchingRow> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const NotchingRow& a, const NotchingRow& b) {
    return a.setting.angle_deg < b.setting.angle_deg;
  });
  return rows;
}

// The words of an engine whose trial stopped, for each of its lines.
std::vector<std::string> stopped_words(const CompareScreen& s, int engine) {
  return {compared_gear_failure(s, engine), "no figures: it does not assemble"};
}

// Rebuilds s.lines from s.comparison, so it has to run after compare_gears. Engines are 0 and 1 as
// indices here but 1 and 2 in the lines.
void pair_lines(CompareScreen& s) {
  s.lines.clear();
  const std::array<ComparedGear, 2>& g = s.comparison.gears;
  if (s.basis == ComparisonBasis::setting) {
    // Rows are paired by index, not by angle. With 3 rows for the first engine and 2 for the
    // second, the lines go 1, 2, 1, 2, 1.
    const size_t n = std::max(g[0].rows.size(), g[1].rows.size());
    for (size_t k = 0; k < n; ++k)
      for (int e = 0; e < 2; ++e) {
        const std::vector<NotchingRow>& rows = g[static_cast<size_t>(e)].rows;
        if (k >= rows.size()) continue;
        TableLine line = row_line(rows[k], e + 1);
        // Only a stop at mid-gear replaces the row's words; after a stop at equal leads the line
        // stays as row_line made it.
        if (g[static_cast<size_t>(e)].trial.stop == TrialStop::mid_gear) line.words = stopped_words(s, e);
        s.lines.push_back(line);
      }
    return;
  }
  // By cut-off: each gear's title, then the targets, the two engines'
  // lines one under the other.
  for (const int16_t direction : {int16_t{1}, int16_t{-1}}) {
    TableLine title;
    title.title = true;
    title.words = {cut_off_gear_title(s.range, direction), direction > 0 ? "Forward gear" : "Back gear"};
    s.lines.push_back(title);
    for (size_t t = 0; t < cut_off_targets_pct.size(); ++t)
      for (int e = 0; e < 2; ++e) {
        const ComparedGear& gear = g[static_cast<size_t>(e)];
        // A gear without cut-off results still gets a line for each target in both directions,
        // carrying the reason, so the other engine's lines keep their partner.
        if (gear.by_cut_off) {
          const std::vector<CutOffRow>& side = direction > 0 ? gear.by_cut_off->forward : gear.by_cut_off->back;
          if (t < side.size()) s.lines.push_back(target_line(side[t], e + 1));
          continue;
        }
        TableLine line;
        line.target_pct = cut_off_targets_pct[t];
        line.engine = e + 1;
        line.words = stopped_words(s, e);
        s.lines.push_back(line);
      }
  }
}

CompareKeyAction pick_key(CompareScreen& s, int key, int scan) {
  const int count = static_cast<int>(s.stored.size());
  if (key == 'M' || key == 'm' || key == key_escape) return CompareKeyAction::leave;
  if (key == key_enter) {
    if (count == 0) {
      // An empty read_failure means the file was read but held no engine; otherwise the list is
      // empty because reading failed.
      s.message = s.read_failure.empty() ? "no engine is stored" : "no engine to compare with";
      return CompareKeyAction::redraw;
    }
    const EngineRecord& other = s.stored[static_cast<size_t>(s.picked)];
    s.second_name = record_name(other);
    s.second_gear = other.gear;
    s.stage = CompareStage::compare;
    // The next table belongs to another pair of engines, so the old scroll position means nothing
    // in it.
    s.scroll = TableScroll{};
    return CompareKeyAction::recompute;
  }
  // Beyond this point the list has at least one engine; the clamp below needs that, as its upper
  // bound would be -1 for an empty list.
  if (key != key_extended || count == 0) return CompareKeyAction::none;
  int picked = s.picked;
  // At least 1, since a page of 0 would keep the loop that advances first_listed from ending.
  const int page = std::max(1, s.visible_names);
  if (scan == scan_up) picked -= 1;
  if (scan == scan_down) picked += 1;
  if (scan == scan_page_up) picked -= page;
  if (scan == scan_page_down) picked += page;
  picked = std::clamp(picked, 0, count - 1);
  if (picked == s.picked) return CompareKeyAction::none;
  // With a page of 10, moving from 9 to 10 takes first_listed from 0 to 10, and moving back to 9
  // returns it to 0.
  s.picked = picked;
  // The list follows the pick a page at a time.
  if (s.picked < s.first_listed) s.first_listed = std::max(0, s.first_listed - page);
  while (s.picked >= s.first_listed + page) s.first_listed += page;
  s.first_listed = std::min(s.first_listed, s.picked);
  return CompareKeyAction::redraw;
}

}  // namespace

std::vector<EngineRecord> listed_engines(std::vector<EngineRecord> records) {
  std::stable_sort(records.begin(), records.end(), [](const EngineRecord& a, const EngineRecord& b) {
    return compare_names(record_name(a).c_str(), record_name(b).c_str()) < 0;
  });
  return records;
}

// Leaves second_name, second_gear and comparison as they were: Enter sets the first two, and the
// recompute it asks for fills the third. visible_names also stays, until the next drawing finds it
// again.
void start_compare_screen(CompareScreen& s, const NotchingScreen& from) {
  s.first_name = from.engine_name;
  s.first_gear = from.input.gear;
  s.equal_lead_deg = from.equal_lead_deg;
  s.range = from.range;
  s.basis = from.basis;
  s.stage = CompareStage::pick;
  s.read_failure.clear();
  // Emptied before reading, so a failed read cannot leave engines from an earlier visit in the
  // list.
  s.stored.clear();
  std::string failure;
  if (std::optional<std::vector<EngineRecord>> records = read_stored_records(data_file_name, failure))
    s.stored = listed_engines(std::move(*records));
  else
    s.read_failure = failure;
  // The list starts at another engine than the pass's own, where there is one.
  s.picked = 0;
  // Engines are told apart by name only. If every stored name equals first_name, or none is
  // stored, the pick stays at 0.
  for (size_t k = 0; k < s.stored.size(); ++k)
    if (record_name(s.stored[k]) != s.first_name) {
      s.picked = static_cast<int>(k);
      break;
    }
  s.first_listed = 0;
  s.message.clear();
  s.show_plots = false;
}

// Must run whenever a key returns recompute: until then the lines, plot rows and curves still
// belong to the previous engine or basis.
void recompute_compare_screen(CompareScreen& s) {
  compare_gears(s.first_gear, s.second_gear, s.equal_lead_deg, s.range, s.basis, s.workspace, s.comparison);
  for (size_t e = 0; e < 2; ++e) {
    const ComparedGear& g = s.comparison.gears[e];
    if (s.basis == ComparisonBasis::cut_off) {
      s.plot_rows[e] = g.by_cut_off ? in_setting_order(found_rows(*g.by_cut_off)) : std::vector<NotchingRow>{};
      s.curves[e] = g.by_cut_off ? cut_off_difference_curve(*g.by_cut_off) : CutOffDifferenceCurve{};
    } else {
      s.plot_rows[e] = g.rows;
      // Reset so that a curve from the cut-off basis does not outlive the switch to settings.
      s.curves[e] = CutOffDifferenceCurve{};
    }
  }
  pair_lines(s);
  // The new table may be shorter than the old one, so the scroll is clamped only once the lines
  // are rebuilt.
  clamp_table_rows(s.scroll, static_cast<int>(s.lines.size()));
}

CompareKeyAction compare_screen_key(CompareScreen& s, int key, int scan) {
  // A notice is shown once: the next key takes it away.
  const bool had_message = !s.message.empty();
  s.message.clear();
  // A key that does nothing else must still redraw if it cleared a notice, or the old text would
  // stay on the screen.
  const CompareKeyAction quiet = had_message ? CompareKeyAction::redraw : CompareKeyAction::none;
  CompareKeyAction action = CompareKeyAction::none;
  if (s.stage == CompareStage::pick) {
    action = pick_key(s, key, scan);
    return action == CompareKeyAction::none ? quiet : action;
  }
  const int count = static_cast<int>(s.lines.size());
  switch (key) {
    case key_extended:
      if (scan == scan_page_up || scan == scan_page_down) {
        // The table is hidden behind the plots, so scrolling is refused with a notice instead of
        // moving rows unseen.
        if (s.show_plots) {
          s.message = "P shows the rows to scroll";
          return CompareKeyAction::redraw;
        }
        action = scroll_table_rows(s.scroll, count, scan == scan_page_down ? 1 : -1) ? CompareKeyAction::redraw
                                                                                     : CompareKeyAction::none;
      }
      break;
    case '<':
    case '>':
      if (s.show_plots) {
        s.message = "P shows the rows to scroll";
        return CompareKeyAction::redraw;
      }
      action = scroll_table_columns(s.scroll, key == '>' ? 1 : -1) ? CompareKeyAction::redraw : CompareKeyAction::none;
      break;
    case 'B':
    case 'b':
      s.basis = s.basis == ComparisonBasis::setting ? ComparisonBasis::cut_off : ComparisonBasis::setting;
      // Row positions differ between the bases, so the rows restart at the top; the column
      // position is kept.
      s.scroll.first_row = 0;
      return CompareKeyAction::recompute;
    case 'P':
    case 'p':
      s.show_plots = !s.show_plots;
      return CompareKeyAction::redraw;
    case 'C':
    case 'c':
      // The pick and its place in the list are kept, and nothing is recomputed until Enter chooses
      // an engine.
      s.stage = CompareStage::pick;
      return CompareKeyAction::redraw;
    case 'M':
    case 'm':
    case key_escape:
      return CompareKeyAction::leave;
    default:
      break;
  }
  return action == CompareKeyAction::none ? quiet : action;
}

// Takes engine as 0 or 1, unlike the 1 or 2 in the table's lines, and reads the trial left by the
// last recompute.
std::string compared_gear_failure(const CompareScreen& s, int engine) {
  const size_t e = static_cast<size_t>(engine);
  const GearTrial& trial = s.comparison.gears[e].trial;
  const std::string& name = e == 0 ? s.first_name : s.second_name;
  char deg[32];
  std::snprintf(deg, sizeof deg, "%.1f", s.equal_lead_deg);
  switch (trial.stop) {
    case TrialStop::mid_gear:
      return "the gear of \"" + name +
             "\" cannot be assembled at mid-gear: " + assembly_fault_text(trial.mid_gear_fault);
    case TrialStop::equal_leads:
      return "the gear of \"" + name + "\" cannot be assembled at the equal-lead setting " + deg +
             " deg: it locks at crank angle " + std::to_string(trial.reference_lock.crank_angle_deg) + " deg (" +
             assembly_fault_text(trial.reference_lock.fault) + ")";
    case TrialStop::none:
      break;
  }
  return "";
}
