// The gear's own assembly on a family of realistic gears at settings from
// 30 degrees above mid-gear to 30 below: every position solved closes all
// the gear's lengths, is the gear as built (the hanger residual rising
// through its root the way it rises at mid-gear on crank 0, not the mirror
// assembly with the hanger turned over), and lies next to its neighbours;
// every pass either succeeds or ends with the hanger message at the table
// position at or after the crank angle where the gear locks. Position 0 is
// checked against a search of the test's own that brings the arm from
// mid-gear a degree at a time, and a lock against a scan of the residual
// where the gear would have to be.
#include "gear_family.h"
#include "model/core/angles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/core/geometry.h"
#include "model/core/model_core.h"

namespace {

constexpr double crank_step = pi / 90;  // 2 degrees

// --- The test's own construction of the link --------------------------------

// The eccentrics and arm pin of one position, from the gear, the crank angle
// and the arm's angle, written out again here.
struct Frame {
  double top_ecc_x, top_ecc_y, bottom_ecc_x, bottom_ecc_y, arm_x, arm_y;
};

Frame frame_at(const GearModel& g, double theta, double arm_phi) {
  const double delta = g.advance_deg * pi / 180;
  const double t = g.ecc_throw;
  const double k = g.weighshaft_dx > g.ecc_rod_length ? -1.0 : 1.0;
  return {t * std::sin(theta + delta),
          t * std::cos(theta + delta),
          -t * std::sin(theta - delta),
          -t * std::cos(theta - delta),
          g.weighshaft_dx + k * g.lifting_arm_radius * std::cos(arm_phi),
          g.weighshaft_dy - g.lifting_arm_radius * std::sin(arm_phi)};
}

// The hanger's misfit for the top pin at height y, the link built with the
// geometry primitives: the rods' pins, the link's centre, the lifting pin
// on the line parallel to the middle radius. NaN where a rod cannot reach.
double hanger_misfit(const GearModel& g, const Frame& f, double y) {
  const double e = g.ecc_rod_length;
  const double reach = e * e - (y - f.top_ecc_y) * (y - f.top_ecc_y);
  if (reach < 0) return std::nan("");
  const double tx = f.top_ecc_x + std::sqrt(reach);
  double bx, by, cx, cy, lx, ly;
  if (!circle_circle(tx, y, g.pin_spacing, f.bottom_ecc_x, f.bottom_ecc_y, e, 0, bx, by))
    return std::nan("");
  if (!circle_circle(tx, y, e, bx, by, e, 1, cx, cy)) return std::nan("");
  const double chord = std::hypot(tx - bx, y - by);
  const double sign = y >= by ? 1.0 : -1.0;
  const double ux = sign * (tx - bx) / chord;
  const double uy = sign * (y - by) / chord;
  const double d = g.lifting_pin_circ;
  if (!line_circle(cx + d * ux, cy + d * uy, (tx + bx) / 2 + d * ux, (y + by) / 2 + d * uy, cx, cy,
                   e + g.pin_to_slot - g.lifting_pin_radial, 0, lx, ly))
    return std::nan("");
  return g.hanger_length - std::hypot(f.arm_x - lx, f.arm_y - ly);
}

// The rise of sign * misfit across y, by a central difference.
double rise_at(const GearModel& g, const Frame& f, double y, double sign) {
  const double h = 1e-6 * g.pin_spacing;
  return sign * (hanger_misfit(g, f, y + h) - hanger_misfit(g, f, y - h));
}

// The rising root of sign * misfit nearest to the predicted height, within
// window either side, scanned in steps and refined by bisection; false if
// there is none.
bool rising_root_near(const GearModel& g, const Frame& f, double sign, double predicted,
                      double window, double& root) {
  const double step = 0.002 * g.pin_spacing;
  auto value = [&](double y) { return sign * hanger_misfit(g, f, y); };
  for (double offset = 0; offset <= window; offset += step) {
    for (double lo : {predicted + offset - step, predicted - offset - step}) {
      double a = lo, b = lo + step;
      double fa = value(a), fb = value(b);
      if (!(fa < 0 && fb >= 0)) continue;
      while (b - a > 1e-11 * g.pin_spacing) {
        const double m = 0.5 * (a + b);
        const double fm = value(m);
        if (fm < 0) {
          a = m;
          fa = fm;
        } else {
          b = m;
          fb = fm;
        }
      }
      root = 0.5 * (a + b);
      return true;
    }
  }
  return false;
}

// Position 0 the way the gear gets there: from the centred link at
// mid-gear, the arm moved to its setting a degree at a time, each search
// near the last answer. False if the hanger loses the link on the way.
bool track_position_zero(const GearModel& g, double mid, double setting, double& sign,
                         double& top_y) {
  const double theta0 = 0;
  Frame f = frame_at(g, theta0, mid);
  const double centred = g.pin_spacing / 2;
  // The assembly as built rises through its root the way the misfit rises
  // at the centred link.
  sign = rise_at(g, f, centred, 1.0) > 0 ? 1.0 : -1.0;
  double y = 0;
  if (!rising_root_near(g, f, sign, centred, 0.25 * g.pin_spacing, y)) return false;
  const int steps = static_cast<int>(std::ceil(std::fabs(setting) / (pi / 180) - 1e-9));
  double before = y, last = y;
  for (int j = 1; j <= steps; ++j) {
    f = frame_at(g, theta0, mid + setting * j / steps);
    const double predicted = j >= 2 ? 2 * last - before : last;
    if (!rising_root_near(g, f, sign, predicted, 0.1 * g.pin_spacing, y)) return false;
    before = last;
    last = y;
  }
  top_y = last;
  return true;
}

// --- What every solved position must be ------------------------------------

double distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// The largest misfit of the gear's lengths at position i, as a share of the
// gear's size; what misfits most goes to what.
double closure_misfit(const GearModel& g, const MotionTable& m, int i, std::string& what) {
  const auto& x = m.joint_x[i];
  const auto& y = m.joint_y[i];
  const double e = g.ecc_rod_length;
  const double size = e + g.conrod_length + g.pin_spacing;
  double worst = 0;
  auto check = [&](const char* name, double misfit) {
    if (!(std::fabs(misfit) <= worst)) {
      worst = std::isnan(misfit) ? HUGE_VAL : std::fabs(misfit);
      what = name;
    }
  };
  check("crank", distance(x[crank_pin], y[crank_pin], 0, 0) - g.crank_radius);
  check("connecting rod",
        distance(x[crosshead], y[crosshead], x[crank_pin], y[crank_pin]) - g.conrod_length);
  check("crosshead off the line", y[crosshead]);
  check("top eccentric", distance(x[top_ecc], y[top_ecc], 0, 0) - g.ecc_throw);
  check("bottom eccentric", distance(x[bottom_ecc], y[bottom_ecc], 0, 0) - g.ecc_throw);
  check("top rod", distance(x[top_pin], y[top_pin], x[top_ecc], y[top_ecc]) - e);
  check("bottom rod", distance(x[bottom_pin], y[bottom_pin], x[bottom_ecc], y[bottom_ecc]) - e);
  check("pin spacing",
        distance(x[top_pin], y[top_pin], x[bottom_pin], y[bottom_pin]) - g.pin_spacing);
  check("link radius to top pin",
        distance(x[link_centre], y[link_centre], x[top_pin], y[top_pin]) - e);
  check("link radius to bottom pin",
        distance(x[link_centre], y[link_centre], x[bottom_pin], y[bottom_pin]) - e);
  check("lifting pin radius",
        distance(x[lifting_pin], y[lifting_pin], x[link_centre], y[link_centre]) -
            (e + g.pin_to_slot - g.lifting_pin_radial));
  // The lifting pin's offset along the chord, toward the top pin.
  const double mx = (x[top_pin] + x[bottom_pin]) / 2, my = (y[top_pin] + y[bottom_pin]) / 2;
  const double half = distance(x[top_pin], y[top_pin], mx, my);
  const double along = ((x[lifting_pin] - x[link_centre]) * (x[top_pin] - mx) +
                        (y[lifting_pin] - y[link_centre]) * (y[top_pin] - my)) /
                       half;
  check("lifting pin offset", along - g.lifting_pin_circ);
  check("lifting arm",
        distance(x[arm_pin], y[arm_pin], g.weighshaft_dx, g.weighshaft_dy) - g.lifting_arm_radius);
  check("hanger",
        distance(x[arm_pin], y[arm_pin], x[lifting_pin], y[lifting_pin]) - g.hanger_length);
  check("die off the line", y[die]);
  check("die off the slot",
        distance(x[die], y[die], x[link_centre], y[link_centre]) - (e + g.pin_to_slot));
  // The proper sides: rods' pins beyond their eccentrics, the top pin
  // above, the link's centre on the axle side, the die on the link.
  if (!(x[top_pin] > x[top_ecc] && x[bottom_pin] > x[bottom_ecc])) check("rod side", HUGE_VAL);
  if (!(y[top_pin] > y[bottom_pin])) check("top pin below", HUGE_VAL);
  if (!(x[link_centre] < mx && x[die] > x[link_centre])) check("link side", HUGE_VAL);
  return worst / size;
}

// How far a joint may move between positions 2 degrees apart, from the
// throw t, the crank radius r and the crank step of 2 degrees (pi / 90).
// Exactly, the crank pin moves r pi / 90 along its arc and the eccentric
// centres t pi / 90; the crosshead no more than (1 + r / sqrt(L^2 - r^2))
// times the crank pin. The link is driven by the rods' ends and hangs from
// the hanger: its pins, the lifting pin and the die move by the eccentrics'
// step times the gear's leverage, and its points a link radius e away (the
// centre of curvature) by that again times the link's own, 1 + 2e / D. The
// leverage stays under 9 for pins and 1 for far points in 400 gears of this
// family, the largest steps just before a lock; 14 and 2 leave room for
// that. The mirror assembly lies 0.2 to 2 pin spacings away, 20 eccentric
// steps or more here (D >= 3.5 t).
struct StepBounds {
  double crank, crosshead, eccentric, link_pin, link_far;
};

StepBounds step_bounds(const GearModel& g) {
  const double r = g.crank_radius;
  const double ecc = g.ecc_throw * crank_step;
  const double leverage = 1 + 2 * g.ecc_rod_length / g.pin_spacing;
  const double rounding = 1 + 1e-9;
  return {
      r * crank_step * rounding,
      r * crank_step * (1 + r / std::sqrt(g.conrod_length * g.conrod_length - r * r)) * rounding,
      ecc * rounding, 14 * ecc, 2 * ecc * leverage};
}

double bound_for(const StepBounds& b, int joint) {
  switch (joint) {
    case crank_pin:
      return b.crank;
    case crosshead:
      return b.crosshead;
    case top_ecc:
    case bottom_ecc:
      return b.eccentric;
    case link_centre:
    case lift_line_centre:
      return b.link_far;
    default:
      return b.link_pin;
  }
}

// --- The property -----------------------------------------------------------

struct PassTally {
  int passes = 0, locked = 0, locked_at_zero = 0;
};

class GearFamily : public testing::Test {
 protected:
  static const std::vector<gear_family::FamilyGear>& family() {
    static const std::vector<gear_family::FamilyGear> f = gear_family::gears(120);
    return f;
  }
};

TEST(GearFamilyMakeUp, CoversEveryArrangement) {
  const auto f = gear_family::gears(120);
  int below = 0, beyond = 0, short_below = 0, outside = 0;
  int scales[3] = {}, rockers[3] = {};
  for (const auto& g : f) {
    below += g.weighshaft_below;
    beyond += g.weighshaft_beyond;
    short_below += g.weighshaft_below && g.gear.hanger_length < g.gear.pin_spacing;
    outside += g.gear.admission < 0;
    ++scales[static_cast<int>(g.scale)];
    ++rockers[g.gear.rocker_type + 1];
    EXPECT_EQ(g.gear.weighshaft_dy < 0, g.weighshaft_below) << g.name;
    EXPECT_EQ(g.gear.weighshaft_dx > g.gear.ecc_rod_length, g.weighshaft_beyond) << g.name;
  }
  EXPECT_EQ(f.size(), 120u);
  EXPECT_EQ(below, 60);
  EXPECT_EQ(beyond, 60);
  EXPECT_GE(short_below, 30);
  EXPECT_GE(outside, 30);
  EXPECT_LE(outside, 90);
  for (int n : scales) EXPECT_EQ(n, 40);
  for (int n : rockers) EXPECT_GE(n, 20);
}

TEST_F(GearFamily, EveryPassIsTheGearAsBuiltOrEndsWhereTheGearLocks) {
  PassTally tally;
  auto result = std::make_unique<SweepResult>();
  for (size_t n = 0; n < family().size(); ++n) {
    const gear_family::FamilyGear& fg = family()[n];
    const GearModel& g = fg.gear;
    const MidGear mid = find_mid_gear_angle(g);
    ASSERT_EQ(mid.fault, AssemblyFault::none) << fg.name;
    const StepBounds bounds = step_bounds(g);
    for (int arm_deg = -30; arm_deg <= 30; arm_deg += 5) {
      SCOPED_TRACE(fg.name + " at " + std::to_string(arm_deg) + " deg");
      SweepInput in;
      in.gear = g;
      in.mid_gear_angle = mid.angle;
      in.lifting_arm_angle = arm_deg * pi / 180;
      // The program's rule for the direction, and for every other gear the
      // other direction too.
      in.direction = static_cast<int16_t>((arm_deg < 0 ? -1 : 1) * (n % 2 == 0 ? 1 : -1));
      const bool ok = sweep(in, *result);
      ++tally.passes;
      const SweepResult& r = *result;
      const MotionTable& m = r.motion;

      // Position 0 as the test's own arm-by-degrees search finds it.
      double sign = 0, tracked_y = 0;
      const bool tracked =
          track_position_zero(r.gear, mid.angle, in.lifting_arm_angle, sign, tracked_y);
      if (r.solved_positions > 0) {
        ASSERT_TRUE(tracked) << "the test's own search loses the link on the way to position 0";
        EXPECT_NEAR(m.joint_y[0][top_pin], tracked_y, 1e-8 * g.pin_spacing);
      } else {
        EXPECT_FALSE(tracked) << "position 0 refused, yet the arm reaches its setting";
      }

      // Every solved position: the lengths, the rising root, the step.
      double worst_closure = 0, worst_step = 0;
      std::string closure_what, step_what;
      int wrong_rise = -1;
      const int solved = r.solved_positions;
      const int last = ok ? crank_positions : solved - 1;  // 180: the cycle closed
      for (int i = 0; i <= last; ++i) {
        std::string what;
        const double misfit = closure_misfit(r.gear, m, i, what);
        if (misfit > worst_closure) {
          worst_closure = misfit;
          closure_what = what + " at position " + std::to_string(i);
        }
        const Frame f = frame_at(r.gear, in.direction * crank_step * (i % crank_positions),
                                 mid.angle + in.lifting_arm_angle);
        if (wrong_rise < 0 && !(rise_at(r.gear, f, m.joint_y[i][top_pin], sign) > 0))
          wrong_rise = i;
        if (i == 0) continue;
        for (int j = 0; j < joint_count; ++j) {
          if (j == unused_joint) continue;
          const double moved =
              distance(m.joint_x[i][j], m.joint_y[i][j], m.joint_x[i - 1][j], m.joint_y[i - 1][j]);
          const double share = moved / bound_for(bounds, j);
          if (!(share <= worst_step)) {
            worst_step = std::isnan(share) ? HUGE_VAL : share;
            step_what = "joint " + std::to_string(j) + " from position " + std::to_string(i - 1);
          }
        }
      }
      EXPECT_LT(worst_closure, 1e-11) << closure_what;
      EXPECT_EQ(wrong_rise, -1) << "the residual falls through the root: the mirror assembly";
      EXPECT_LE(worst_step, 1.0) << step_what;
      if (ok) continue;

      // A failure: the hanger, at the first position not solved, and the
      // gear really cannot go on: there, or at a crank angle between it and
      // the last position solved (0.01 degree apart), near where the last
      // position had the link, the hanger falls short everywhere (its two
      // roots, the gear's own and the mirror's, have merged and gone).
      ++tally.locked;
      EXPECT_EQ(r.failure.fault, AssemblyFault::hanger) << assembly_fault_text(r.failure.fault);
      EXPECT_EQ(r.failure.crank_angle_deg, 2 * solved);
      if (solved == 0) {
        ++tally.locked_at_zero;
        continue;  // the test's own search has failed too, above
      }
      const double from = m.joint_y[solved - 1][top_pin];
      const double window = bounds.link_pin;
      auto short_everywhere = [&](double crank_angle) {
        const Frame f =
            frame_at(r.gear, in.direction * crank_angle, mid.angle + in.lifting_arm_angle);
        double highest = -HUGE_VAL;
        for (double y = from - window; y <= from + window; y += window / 200)
          highest = std::max(highest, hanger_misfit(r.gear, f, y));
        return highest < 0;
      };
      bool locked_there = short_everywhere(crank_step * solved);
      for (int k = 1; !locked_there && k < 200; ++k)
        locked_there = short_everywhere(crank_step * (solved - 1 + k / 200.0));
      EXPECT_TRUE(locked_there) << "locked at " << r.failure.crank_angle_deg
                                << " deg, yet the hanger closes near the last position";
    }
  }
  // The family exercises the locks as well as the free-running gears.
  std::ostringstream summary;
  summary << tally.passes << " passes, " << tally.locked << " locked (" << tally.locked_at_zero
          << " on the way to position 0)";
  RecordProperty("passes", summary.str());
  EXPECT_GT(tally.locked, 0) << summary.str();
  EXPECT_LT(tally.locked, tally.passes / 10) << summary.str();
}

}  // namespace
