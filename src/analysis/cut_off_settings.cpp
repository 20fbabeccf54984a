#include "analysis/cut_off_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/core/angles.h"

namespace {

// The search aims far inside the promised tolerance, so a found setting
// printed to nine digits and typed back still gives its target.
constexpr double aim_pct = 1e-6;
// A bracket this narrow (degrees) is closed: the doubles have run out.
constexpr double closed_bracket_deg = 1e-11;
constexpr int most_steps = 200;

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string pct(double value) { return format("%.2f", value) + " %"; }
std::string deg(double value) { return format("%.2f", value) + " deg"; }
// A scan setting named for a sentence: back gear's first, a hair below 0,
// is mid-gear with the crank turning backwards.
std::string at(double value) { return std::fabs(value) < 0.005 ? std::string("mid-gear") : deg(value); }

std::string lock_words(const NotchingRow& row) {
  return "the gear locks at " + at(row.setting.angle_deg) + " (at crank angle " +
         std::to_string(row.lock->crank_angle_deg) + " deg: " + assembly_fault_text(row.lock->fault) + ")";
}

NotchingSetting setting_at(double angle_deg) { return {angle_deg, radians_from_degrees(angle_deg), false}; }

// The scan of one gear's side of the range: from near to far (degrees,
// either order), every cut_off_scan_step_deg or closer, both ends included.
void scan_settings(double near, double far, std::vector<NotchingSetting>& settings) {
  const double width = std::fabs(far - near);
  // The range is sound (within 90 degrees either way), so the count is small
  // and finite before it becomes an integer.
  const double intervals = std::ceil(width / cut_off_scan_step_deg - 1e-9);
  const int n = std::isfinite(intervals) && intervals >= 1 && intervals <= 4 * 360 ? static_cast<int>(intervals) : 0;
  settings.push_back(setting_at(near));
  for (int k = 1; k <= n; ++k) {
    const double at = k == n ? far : near + (far - near) * static_cast<double>(k) / static_cast<double>(n);
    settings.push_back(setting_at(at));
  }
}

// One target's search inside its bracket [a, b] (either order). g holds
// the Illinois method's scaled values; f the true ones.
struct Search {
  CutOffRow* out = nullptr;
  double a = 0, fa = 0, ga = 0;
  double b = 0, fb = 0, gb = 0;
  NotchingRow row_a, row_b;
  double probe = 0;
  int steps = 0;
  bool active = true;

  void found(const NotchingRow& row) {
    out->row = row;
    out->miss = CutOffMiss::none;
    out->why.clear();
    active = false;
  }
  void missed(CutOffMiss miss, std::string why) {
    out->miss = miss;
    out->why = std::move(why);
    active = false;
  }

  // The next setting to try: the secant through the scaled ends, or the
  // middle when that falls outside the bracket.
  void next_probe() {
    const double lo = std::min(a, b), hi = std::max(a, b);
    double x = b - gb * (b - a) / (gb - ga);
    if (!std::isfinite(x) || !(x > lo && x < hi)) x = lo + (hi - lo) / 2;
    probe = x;
  }

  // The bracket closed without a setting close enough: the better end if
  // it gives the target within the tolerance, else the cut-off jumps.
  void close(double target) {
    const bool take_a = std::fabs(fa) <= std::fabs(fb);
    const double f = take_a ? fa : fb;
    if (std::fabs(f) <= cut_off_tolerance_pct) {
      found(take_a ? row_a : row_b);
    } else {
      // Told from mid-gear outward.
      const bool a_nearer = std::fabs(a) <= std::fabs(b);
      const double near = (a_nearer ? fa : fb) + target, far = (a_nearer ? fb : fa) + target;
      missed(CutOffMiss::jumps, "not found: the cut-off jumps across " + pct(target) + " near " +
                                    deg((a + b) / 2) + " (from " + pct(near) + " to " + pct(far) + ")");
    }
  }

  void take(const NotchingRow& row, double target) {
    ++steps;
    const std::optional<double> mean = mean_cut_off(row);
    if (!mean) {
      if (!row.assembled())
        missed(CutOffMiss::probe_fails, "not found: " + lock_words(row) + ", between settings that assemble");
      else
        missed(CutOffMiss::probe_fails,
               "not found: no cut-off is found at " + deg(row.setting.angle_deg) + ", inside the bracket");
      return;
    }
    const double f = *mean - target;
    if (std::fabs(f) <= aim_pct) {
      found(row);
      return;
    }
    // Illinois: the new point replaces the end on its own side; when the
    // same end stays twice running, its scaled value is halved so the
    // secant moves it at last.
    if ((f < 0) != (fb < 0)) {
      a = b, fa = fb, ga = gb, row_a = row_b;
    } else {
      ga /= 2;
    }
    b = probe, fb = f, gb = f, row_b = row;
    if (std::fabs(b - a) <= closed_bracket_deg || steps >= most_steps) close(target);
  }
};

struct Side {
  int16_t direction;
  const char* name;  // "forward" or "back"
  std::vector<NotchingSetting> settings;
  size_t first = 0;  // where its rows start in the scan batch
};

// The targets' rows of one side from its scan rows (near to far); searches
// that need probing are added to searches.
void place_targets(const Side& side, const NotchingRange& range, std::span<const NotchingRow> scan,
                   std::vector<CutOffRow>& rows, std::vector<Search>& searches) {
  rows.clear();
  rows.reserve(cut_off_targets_pct.size());
  for (double target : cut_off_targets_pct) rows.push_back(CutOffRow{target, side.direction, {}, {}, {}});

  const std::string gear = std::string(side.name) + " gear";
  if (side.settings.empty()) {
    for (CutOffRow& r : rows) {
      r.miss = CutOffMiss::no_settings;
      r.why = "not in the range: it holds no " + gear + " setting (" + format("%.1f", range.from_deg) + " to " +
              format("%.1f", range.to_deg) + " deg)";
    }
    return;
  }
  // The reachable part: up to the first setting that locks.
  size_t reach = 0;
  while (reach < scan.size() && scan[reach].assembled()) ++reach;
  const NotchingRow* lock = reach < scan.size() ? &scan[reach] : nullptr;
  if (reach == 0) {
    for (CutOffRow& r : rows) {
      r.miss = CutOffMiss::locks_at_start;
      r.why = "not reached: " + lock_words(*lock) + ", the " + gear + " setting nearest mid-gear";
    }
    return;
  }

  std::vector<std::optional<double>> means(reach);
  for (size_t i = 0; i < reach; ++i) means[i] = mean_cut_off(scan[i]);

  for (CutOffRow& r : rows) {
    const double target = r.target_pct;
    std::vector<size_t> brackets;  // i: between scan i and i + 1
    std::optional<size_t> lowest, highest;
    for (size_t i = 0; i < reach; ++i) {
      if (!means[i]) continue;
      if (!lowest || *means[i] < *means[*lowest]) lowest = i;
      if (!highest || *means[i] > *means[*highest]) highest = i;
      if (i + 1 < reach && means[i + 1] && ((*means[i] < target) != (*means[i + 1] < target)))
        brackets.push_back(i);
    }
    if (!lowest) {
      r.miss = CutOffMiss::short_of_it;
      r.why = "not reached: no setting of " + gear + " up to " + deg(scan[reach - 1].setting.angle_deg) +
              " has both cut-offs";
      continue;
    }
    if (brackets.size() > 1) {
      r.miss = CutOffMiss::not_steady;
      r.why = "not found: the cut-off passes " + pct(target) + " more than once (near " +
              deg(scan[brackets[0]].setting.angle_deg) + " and " + deg(scan[brackets[1]].setting.angle_deg) +
              "): it does not rise steadily there";
      continue;
    }
    if (brackets.empty()) {
      const double lo = *means[*lowest], hi = *means[*highest];
      if (lo < target && hi >= target) {
        // Both sides of the target are there, but a setting without a
        // cut-off stands between them.
        r.miss = CutOffMiss::probe_fails;
        r.why = "not found: between " + deg(scan[*lowest].setting.angle_deg) + " and " +
                deg(scan[*highest].setting.angle_deg) + ", where it would pass " + pct(target) +
                ", a setting has no cut-off";
      } else if (lo >= target) {
        r.miss = CutOffMiss::already_past;
        r.why = "not reached: the cut-off is " + pct(lo) + " at the least (at " +
                at(scan[*lowest].setting.angle_deg) + ")";
      } else if (lock) {
        r.miss = CutOffMiss::locks_first;
        r.why = "not reached: the cut-off is " + pct(hi) + " at the most (at " +
                at(scan[*highest].setting.angle_deg) + ") before " + lock_words(*lock);
      } else {
        r.miss = CutOffMiss::short_of_it;
        r.why = "not reached: the cut-off is " + pct(hi) + " at the most (" +
                (*highest + 1 == reach ? "at the range's end, " + deg(scan[*highest].setting.angle_deg)
                                       : "at " + at(scan[*highest].setting.angle_deg) + ", the range ending at " +
                                             deg(scan[reach - 1].setting.angle_deg)) +
                ")";
      }
      continue;
    }
    const size_t i = brackets[0];
    Search s;
    s.out = &r;
    s.a = scan[i].setting.angle_deg, s.fa = s.ga = *means[i] - target, s.row_a = scan[i];
    s.b = scan[i + 1].setting.angle_deg, s.fb = s.gb = *means[i + 1] - target, s.row_b = scan[i + 1];
    if (std::fabs(s.fa) <= aim_pct) {
      s.found(s.row_a);
    } else if (std::fabs(s.fb) <= aim_pct) {
      s.found(s.row_b);
    } else {
      searches.push_back(s);
    }
  }
}

}  // namespace

std::optional<double> mean_cut_off(const NotchingRow& row) {
  if (!row.assembled()) return std::nullopt;
  const auto& head = row.events.percent[head_cut_off];
  const auto& crank = row.events.percent[crank_cut_off];
  if (!head || !crank) return std::nullopt;
  return (*head + *crank) / 2;
}

void find_cut_off_settings(const NotchingRowBatch& evaluate, const NotchingRange& range, CutOffSettings& out) {
  out = CutOffSettings{};
  out.range = range;

  Side forward{1, "forward", {}, 0};
  Side back{-1, "back", {}, 0};
  if (range.to_deg >= 0) scan_settings(std::max(range.from_deg, 0.0), range.to_deg, forward.settings);
  if (range.from_deg <= -back_gear_edge_deg)
    scan_settings(std::min(range.to_deg, -back_gear_edge_deg), range.from_deg, back.settings);

  // Both scans in one batch.
  std::vector<NotchingSetting> batch = forward.settings;
  back.first = batch.size();
  batch.insert(batch.end(), back.settings.begin(), back.settings.end());
  std::vector<NotchingRow> rows;
  evaluate(batch, rows);
  const std::span<const NotchingRow> all(rows);
  const std::span<const NotchingRow> forward_scan = all.subspan(0, forward.settings.size());
  const std::span<const NotchingRow> back_scan = all.subspan(back.first, back.settings.size());

  std::vector<Search> searches;
  place_targets(forward, range, forward_scan, out.forward, searches);
  place_targets(back, range, back_scan, out.back, searches);

  // Every search takes one step per batch; the batch is the probes of all
  // the searches still going. Their rows go to a vector of their own: the
  // scan's rows are kept below, and the spans over them must not see
  // another batch written in their place.
  std::vector<NotchingSetting> probes;
  std::vector<NotchingRow> probe_rows;
  std::vector<Search*> asking;
  for (;;) {
    probes.clear();
    asking.clear();
    for (Search& s : searches) {
      if (!s.active) continue;
      s.next_probe();
      probes.push_back(setting_at(s.probe));
      asking.push_back(&s);
    }
    if (probes.empty()) break;
    evaluate(probes, probe_rows);
    for (size_t k = 0; k < asking.size(); ++k) asking[k]->take(probe_rows[k], asking[k]->out->target_pct);
  }

  // The promise, checked on what is handed back rather than trusted.
  for (std::vector<CutOffRow>* side : {&out.forward, &out.back})
    for (CutOffRow& r : *side) {
      if (!r.row) continue;
      const std::optional<double> mean = mean_cut_off(*r.row);
      if (!mean || !(std::fabs(*mean - r.target_pct) <= cut_off_tolerance_pct)) {
        r.row.reset();
        r.miss = CutOffMiss::jumps;
        r.why = "not found: no setting gives " + pct(r.target_pct) + " within " +
                format("%g", cut_off_tolerance_pct) + " %";
      }
    }

  // The scans kept up to their first lock.
  auto keep = [](std::span<const NotchingRow> scan, std::vector<NotchingRow>& kept) {
    for (const NotchingRow& r : scan) {
      kept.push_back(r);
      if (!r.assembled()) break;
    }
  };
  keep(forward_scan, out.forward_scan);
  keep(back_scan, out.back_scan);
}

void compute_cut_off_settings(const NotchingInput& input, const NotchingRange& range, NotchingWorkspace& workspace,
                              CutOffSettings& out) {
  find_cut_off_settings(
      [&](std::span<const NotchingSetting> settings, std::vector<NotchingRow>& rows) {
        compute_notching_table(input, settings, workspace, rows);
      },
      range, out);
}

std::vector<NotchingRow> found_rows(const CutOffSettings& settings) {
  std::vector<NotchingRow> rows;
  for (const std::vector<CutOffRow>* side : {&settings.forward, &settings.back})
    for (const CutOffRow& r : *side)
      if (r.row) rows.push_back(*r.row);
  return rows;
}

FiguresOfMerit cut_off_figures_of_merit(const CutOffSettings& settings) {
  const std::vector<NotchingRow> rows = found_rows(settings);
  return figures_of_merit_of_every_row(rows);
}

CutOffDifferenceCurve cut_off_difference_curve(const CutOffSettings& settings) {
  CutOffDifferenceCurve curve;
  auto trace = [](const std::vector<NotchingRow>& scan, std::vector<CutOffDifferencePoint>& points) {
    bool joined = false;
    for (const NotchingRow& r : scan) {
      const std::optional<double> mean = mean_cut_off(r);
      if (!mean) {
        joined = false;
        continue;
      }
      const double difference = *r.events.percent[head_cut_off] - *r.events.percent[crank_cut_off];
      points.push_back({*mean, difference, r.setting.angle_deg, joined});
      joined = true;
    }
  };
  trace(settings.forward_scan, curve.forward);
  trace(settings.back_scan, curve.back);
  return curve;
}
