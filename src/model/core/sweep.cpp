// One sweep: the gear brought from mid-gear to its setting on crank position
// 0, then turned position by position and back to position 0, each search
// starting from the answers before it, and followed between them in
// sub-steps wherever it may lock there.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "model/core/angles.h"
#include "model/core/branch_root.h"
#include "model/core/geometry.h"
#include "model/core/hanger_closure.h"
#include "model/core/model_core.h"

namespace {

// The lifting arm is brought from mid-gear to its setting in steps of at
// most this much, each search starting from the last answer.
constexpr double arm_step_limit_rad = 2 * pi / 180;
constexpr double crank_step_rad = pi / 90;  // between table positions

// Folds. Where the gear locks, its root and the mirror's merge: the
// residual is a hump whose top has sunk to zero. Near there the hump of
// height H and curvature c crosses zero at the gear's root with the slope
// sqrt(4 c H), so the slope's square, the fold margin, falls to zero with
// H and, H being smooth in the angles, about linearly. A lock can lie
// between two solved places with a root at both (the hump sinking below
// zero and rising again between them), and a search at the second finds
// the root that rises again. So a step is taken in one search only where
// the margin, carried on at its rate from the last two places, keeps more
// than screen_share of itself at the step's end (for a margin that falls
// ever more slowly, as a sunken top between two places makes it, that
// forecast is low, so the sunken top is seen), and where the margin found
// there keeps more than forecast_share of the forecast. Elsewhere the way
// is sub-stepped, each sub-step letting the margin fall by at most
// sub_share of itself at its rate, down to fold_resolution_rad: a sub-step
// of that size with no root beyond it is the lock.
constexpr double screen_share = 0.5;
constexpr double forecast_share = 0.5;
constexpr double sub_share = 0.25;
constexpr double fold_resolution_rad = 0.005 * pi / 180;
// Roots are polished to this share of the link's size; the arm's
// intermediate steps only need to start the next search well.
constexpr double polish_share = 1e-12;
constexpr double step_share = 1e-7;

// cos and sin of the crank angle of every position, turning forwards; the
// same values whichever way the crank turns, sin changing sign. Computed
// once, read-only afterwards (the initialisation of a local static is safe
// from any number of threads).
struct CrankAngles {
  std::array<double, crank_positions> c{};
  std::array<double, crank_positions> s{};
};

const CrankAngles& crank_angles() {
  static const CrankAngles table = [] {
    CrankAngles t;
    for (int i = 0; i < crank_positions; ++i) {
      const double theta = (pi / 90) * i;
      t.c[i] = std::cos(theta);
      t.s[i] = std::sin(theta);
    }
    return t;
  }();
  return table;
}

bool all_finite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool solver_dimensions_finite(const GearModel& g) {
  return all_finite({g.conrod_length, g.crank_radius, g.ecc_rod_length, g.ecc_throw, g.advance_deg,
                     g.pin_to_slot, g.weighshaft_dx, g.weighshaft_dy, g.lifting_arm_radius,
                     g.hanger_length, g.pin_spacing, g.lifting_pin_circ, g.lifting_pin_radial,
                     g.rocker_ratio});
}

// Everything about one sweep that does not change from position to position.
struct SweepFrame {
  LinkGeometry link;
  double crank_sign = 1;  // -1 turns the crank half a revolution against the eccentrics
  double sin_advance = 0, cos_advance = 0;
  double arm_side = 1;  // -1: the weighshaft beyond the link, the arm pointing back
  double slot_radius = 0;
  double branch_sign = 1;  // the residual's slope sign at mid-gear, crank position 0
  BranchSearch polish;
  BranchSearch arm_step;
};

// A solved place on one of the two ways the sweep follows the gear (the
// arm from mid-gear to its setting on crank position 0, then the crank
// turning): how far along the way (the arm's or the crank's angle,
// radians), the top pin's height there and the fold margin (the square of
// the residual's slope at the root).
struct Waypoint {
  double at = 0;
  double y = 0;
  double margin = 0;
};

// The margin's rate along the way from `before` to `last`; 0 where there is
// no place before the last.
double margin_rate(const Waypoint& before, const Waypoint& last) {
  const double run = last.at - before.at;
  return run != 0 ? (last.margin - before.margin) / run : 0;
}

void place_arm(const GearModel& g, const SweepFrame& f, double phi, LinkGeometry& link) {
  link.arm_x = g.weighshaft_dx + f.arm_side * g.lifting_arm_radius * std::cos(phi);
  link.arm_y = g.weighshaft_dy - g.lifting_arm_radius * std::sin(phi);
}

class Sweeper {
 public:
  Sweeper(const SweepInput& in, SweepResult& out) : in_(in), out_(out), g_(out.gear) {}

  bool run() {
    const bool ok = solve_positions();
    out_.link_angle_min = std::atan(lean_min_);
    out_.link_angle_max = std::atan(lean_max_);
    return ok;
  }

 private:
  bool solve_positions() {
    const int positions = std::clamp<int>(in_.positions, 1, crank_positions);
    if (!set_up()) return false;
    if (!reach_position_zero()) return false;
    if (positions > 1) look_behind_position_zero();
    for (int i = 1; i < positions; ++i) {
      if (!solve_position(i)) return false;
    }
    if (positions == crank_positions) {
      if (!return_to_position_zero()) return false;
      close_cycle();
    }
    return true;
  }

  bool fail(AssemblyFault fault, int position) {
    out_.failure = {fault, 2 * position};
    return false;
  }

  bool set_up() {
    if (!solver_dimensions_finite(g_)) return fail(AssemblyFault::not_finite, 0);
    const double e = g_.ecc_rod_length;
    const double D = g_.pin_spacing;
    // What no trial height can cure: a link that cannot carry its pins at
    // this spacing, a lifting pin off the link, a slot on the wrong side.
    if (!(g_.conrod_length > 0)) return fail(AssemblyFault::connecting_rod, 0);
    if (!(e > 0 && D > 0 && D < 2 * e)) return fail(AssemblyFault::pin_spacing, 0);
    const double lift_radius = e + g_.pin_to_slot - g_.lifting_pin_radial;
    if (!(lift_radius > 0 && std::fabs(g_.lifting_pin_circ) < lift_radius))
      return fail(AssemblyFault::lifting_pin, 0);
    f_.slot_radius = e + g_.pin_to_slot;
    if (!(f_.slot_radius > 0)) return fail(AssemblyFault::slot, 0);

    LinkGeometry& k = f_.link;
    k.e = e;
    k.e2 = e * e;
    k.D = D;
    k.D2 = D * D;
    k.inv_D = 1 / D;
    k.centre_depth = std::sqrt(e * e - D * D / 4) / D;
    k.lift_circ = g_.lifting_pin_circ;
    k.lift_reach = std::sqrt(lift_radius * lift_radius - g_.lifting_pin_circ * g_.lifting_pin_circ);
    k.hanger = g_.hanger_length;

    // Exact product: only +1 with +1 or -1 with -1 keeps the crank as it is.
    f_.crank_sign =
        static_cast<int>(g_.admission) * static_cast<int>(g_.rocker_type) == 1 ? 1.0 : -1.0;
    const double advance_rad = g_.advance_deg * pi / 180;
    f_.sin_advance = std::sin(advance_rad);
    f_.cos_advance = std::cos(advance_rad);
    f_.arm_side = g_.weighshaft_dx > e ? -1.0 : 1.0;

    const double scale = e + D;
    f_.polish.tolerance = polish_share * scale;
    f_.polish.max_step = D / 4;
    f_.polish.probe = D / 64;
    f_.arm_step = f_.polish;
    f_.arm_step.tolerance = step_share * scale;
    if (!all_finite(
            {k.centre_depth, k.lift_reach, f_.sin_advance, f_.cos_advance, f_.polish.tolerance}))
      return fail(AssemblyFault::not_finite, 0);
    return true;
  }

  // The crank, rod and eccentrics of position i.
  bool place_crank(int i, EccentricPair& ecc) {
    const CrankAngles& a = crank_angles();
    const double c = a.c[i];
    const double s = in_.direction < 0 ? -a.s[i] : a.s[i];
    const double r = g_.crank_radius;
    const double L = g_.conrod_length;
    cpx_ = f_.crank_sign * r * c;
    cpy_ = -f_.crank_sign * r * s;
    const double rod_reach = L * L - cpy_ * cpy_;
    if (rod_reach < 0) return fail(AssemblyFault::connecting_rod, i);
    chx_ = cpx_ + std::sqrt(rod_reach);
    place_eccentrics(c, s, ecc);
    if (!all_finite({cpx_, cpy_, chx_, chx_ - L, ecc.top_x, ecc.top_y, ecc.bottom_x, ecc.bottom_y}))
      return fail(AssemblyFault::not_finite, i);
    return true;
  }

  // The eccentrics with the crank at the angle of cosine c and sine s, the
  // direction applied.
  void place_eccentrics(double c, double s, EccentricPair& ecc) const {
    const double t = g_.ecc_throw;
    // sin and cos of the crank angle plus and minus the advance.
    const double sp = s * f_.cos_advance + c * f_.sin_advance;
    const double cp = c * f_.cos_advance - s * f_.sin_advance;
    const double sm = s * f_.cos_advance - c * f_.sin_advance;
    const double cm = c * f_.cos_advance + s * f_.sin_advance;
    ecc.top_x = t * sp;
    ecc.top_y = t * cp;
    ecc.bottom_x = -t * sm;
    ecc.bottom_y = -t * cm;
  }

  // The eccentrics at a crank angle between table positions (radians
  // turned, the direction not yet applied).
  void place_eccentrics_at(double angle, EccentricPair& ecc) const {
    const double s = std::sin(angle);
    place_eccentrics(std::cos(angle), in_.direction < 0 ? -s : s, ecc);
  }

  BranchRoot search(const EccentricPair& ecc, const LinkGeometry& link, double start,
                    const BranchSearch& how) {
    auto residual = [&](double y) {
      const ResidualValue v = hanger_closure(link, ecc, y, place_);
      last_slope_ = v.df;
      return v;
    };
    const BranchRoot root = follow_branch(residual, start, how);
    out_.residual_evaluations += root.evaluations;
    return root;
  }

  // The fold margin of the root the last search ended on.
  double margin_of_last_root() const { return last_slope_ * last_slope_; }

  // What a search's end means for the gear: none for a sound root, the
  // rod's fault for a root beyond a rod's reach, hanger where there is no
  // root.
  AssemblyFault fault_of(const BranchRoot& root) const {
    switch (root.end) {
      case BranchEnd::root:
        return place_.fault;
      case BranchEnd::not_finite:
        return AssemblyFault::not_finite;
      case BranchEnd::merged:
      case BranchEnd::exhausted:
        break;
    }
    return AssemblyFault::hanger;
  }

  // The way moved on from last to `to` (ecc and link the gear there),
  // before being the place the way came to last from. One search from
  // start where the margin shows no fold on the way and the root comes out
  // as foreseen; otherwise the way is sub-stepped, place(at, ecc, link)
  // setting the gear between. A search at `to` that finds no root ends the
  // way there: the gear locks on the way to `to`, wherever. On success
  // before and last have moved on and the last evaluation was at the root
  // at `to`.
  template <class Place>
  AssemblyFault advance(Waypoint& before, Waypoint& last, double to, const EccentricPair& ecc,
                        const LinkGeometry& link, double start, const BranchSearch& how,
                        Place&& place) {
    const double rate = margin_rate(before, last);
    const double forecast = last.margin + rate * (to - last.at);
    if (before.at != last.at && forecast > screen_share * last.margin) {
      const BranchRoot root = search(ecc, link, start, how);
      const AssemblyFault fault = fault_of(root);
      // A root where a rod cannot reach may stand in for one just within
      // its reach (the rod all but straight along the link's way): the
      // sub-steps come at it from nearer.
      const bool rod = fault == AssemblyFault::top_rod || fault == AssemblyFault::bottom_rod;
      if (fault != AssemblyFault::none && !rod) return fault;
      const double margin = margin_of_last_root();
      if (!rod && margin > forecast_share * forecast) {
        before = last;
        last = {to, root.y, margin};
        return AssemblyFault::none;
      }
    }
    return sub_step(before, last, to, ecc, link, how, place);
  }

  // From last to `to` in sub-steps, each short enough that the margin at
  // its rate keeps most of itself, each search starting from the line
  // through the last two places. A sub-step with no sound root beyond it,
  // or with a margin far below its forecast, is taken again at half its
  // length; at fold_resolution_rad it ends the way.
  template <class Place>
  AssemblyFault sub_step(Waypoint& before, Waypoint& last, double to, const EccentricPair& to_ecc,
                         const LinkGeometry& to_link, const BranchSearch& how, Place&& place) {
    const double sense = to > last.at ? 1.0 : -1.0;
    double length = std::fabs(to - last.at) / 4;
    EccentricPair ecc;
    LinkGeometry link = to_link;
    for (;;) {
      const double remaining = std::fabs(to - last.at);
      const double rate = sense * margin_rate(before, last);  // along the way
      double step = std::min(length, remaining);
      if (rate < 0)
        step = std::min(step, std::max(fold_resolution_rad, sub_share * last.margin / -rate));
      if (remaining - step < fold_resolution_rad / 2) step = remaining;
      const bool at_end = step == remaining;
      const double at = at_end ? to : last.at + sense * step;
      if (at_end) {
        ecc = to_ecc;
        link = to_link;
      } else {
        place(at, ecc, link);
      }
      // Along the line through the last two places, no farther than a
      // search may step at once.
      double start = last.y;
      if (before.at != last.at) {
        const double move = (last.y - before.y) / (last.at - before.at) * (at - last.at);
        start += std::clamp(move, -f_.polish.max_step, f_.polish.max_step);
      }
      const BranchRoot root = search(ecc, link, start, at_end ? how : f_.arm_step);
      const AssemblyFault fault = fault_of(root);
      if (fault == AssemblyFault::not_finite) return fault;
      const double margin = margin_of_last_root();
      const double forecast = last.margin + rate * step;
      const bool finest = step <= fold_resolution_rad * (1 + 1e-9);
      if (fault != AssemblyFault::none || !(margin > forecast_share * forecast)) {
        if (finest) {
          if (fault != AssemblyFault::none) return fault;
        } else {
          length = step / 2;
          continue;
        }
      }
      before = last;
      last = {at, root.y, margin};
      if (at_end) return AssemblyFault::none;
      length = 2 * step;
    }
  }

  // Mid-gear on crank position 0 from the centred link, then the arm moved
  // to its setting a step at a time.
  bool reach_position_zero() {
    EccentricPair ecc;
    if (!place_crank(0, ecc)) return false;
    const double setting = in_.lifting_arm_angle;
    const double mid = in_.mid_gear_angle;
    if (!std::isfinite(setting) || !std::isfinite(mid)) return fail(AssemblyFault::not_finite, 0);
    // Steps of at most arm_step_limit_rad (a hair over it is not worth one more).
    const double step_count = std::ceil(std::fabs(setting) / arm_step_limit_rad - 1e-9);
    // More than a whole turn of the arm passes every place it can take.
    if (!(step_count <= 180)) return fail(AssemblyFault::hanger, 0);
    const int steps = static_cast<int>(step_count);

    LinkGeometry link = f_.link;
    place_arm(g_, f_, mid, link);
    const double centred = g_.pin_spacing / 2;
    LinkPlace probe;
    const ResidualValue at_centre = hanger_closure(link, ecc, centred, probe);
    ++out_.residual_evaluations;
    if (!std::isfinite(at_centre.df)) return fail(AssemblyFault::not_finite, 0);
    if (at_centre.df == 0) return fail(AssemblyFault::hanger, 0);
    f_.branch_sign = at_centre.df > 0 ? 1.0 : -1.0;
    f_.polish.sign = f_.arm_step.sign = f_.branch_sign;

    // Mid-gear itself, then the arm's way to its setting; the margin's
    // rate there from a place as far behind mid-gear as a step.
    const BranchRoot at_mid = search(ecc, link, centred, steps == 0 ? f_.polish : f_.arm_step);
    if (const AssemblyFault fault = fault_of(at_mid); fault != AssemblyFault::none)
      return fail(fault, 0);
    Waypoint last{mid, at_mid.y, margin_of_last_root()};
    Waypoint before = last;
    auto place = [&](double phi, EccentricPair& at_ecc, LinkGeometry& at_link) {
      at_ecc = ecc;
      place_arm(g_, f_, phi, at_link);
    };
    if (steps > 0) {
      const double behind = mid - setting / steps;
      place_arm(g_, f_, behind, link);
      const BranchRoot root = search(ecc, link, last.y, f_.arm_step);
      if (fault_of(root) == AssemblyFault::none) before = {behind, root.y, margin_of_last_root()};
    }
    for (int j = 1; j <= steps; ++j) {
      const bool final_step = j == steps;
      // The last step is the setting itself, as every position uses it.
      const double phi = final_step ? setting + mid : mid + setting * j / steps;
      place_arm(g_, f_, phi, link);
      const double start = before.at != last.at ? 2 * last.y - before.y : last.y;
      const AssemblyFault fault =
          advance(before, last, phi, ecc, link, start, final_step ? f_.polish : f_.arm_step, place);
      if (fault != AssemblyFault::none) return fail(fault, 0);
    }
    f_.link.arm_x = link.arm_x;
    f_.link.arm_y = link.arm_y;
    position_zero_margin_ = last.margin;
    return store(0, ecc, last.y);
  }

  // The crank's way starts at position 0 with a place a position behind
  // it (the crank turned back), for the margin's rate and the first
  // prediction; without one the first step is sub-stepped.
  void look_behind_position_zero() {
    crank_last_ = {0, y_[0], position_zero_margin_};
    crank_before_ = crank_last_;
    EccentricPair ecc;
    place_eccentrics_at(-crank_step_rad, ecc);
    const BranchRoot root = search(ecc, f_.link, y_[0], f_.arm_step);
    if (fault_of(root) == AssemblyFault::none)
      crank_before_ = {-crank_step_rad, root.y, margin_of_last_root()};
  }

  // Where position i's search starts: the answers of the positions before
  // carried on, from the place behind position 0 while there are too few.
  double predict(int i) const {
    if (i >= 3) return 3 * y_[i - 1] - 3 * y_[i - 2] + y_[i - 3];
    if (i == 2) return 2 * y_[1] - y_[0];
    return crank_before_.at != crank_last_.at ? 2 * y_[0] - crank_before_.y : y_[0];
  }

  // A whole turn ends where it began: the crank's way followed on from the
  // last position to position 0 again, as far as any other step, must find
  // the gear there as position 0 has it. A lock on the way is the failure of
  // position 180 (crank angle 360), entry 180 being position 0 again.
  bool return_to_position_zero() {
    EccentricPair ecc;
    place_eccentrics(1, 0, ecc);
    auto place = [&](double angle, EccentricPair& at_ecc, LinkGeometry&) {
      place_eccentrics_at(angle, at_ecc);
    };
    const AssemblyFault fault =
        advance(crank_before_, crank_last_, crank_positions * crank_step_rad, ecc, f_.link,
                predict(crank_positions), f_.polish, place);
    if (fault != AssemblyFault::none) return fail(fault, crank_positions);
    // Another assembly would stand a good part of a pin spacing away.
    if (!(std::fabs(crank_last_.y - y_[0]) <= f_.arm_step.tolerance * 10))
      return fail(AssemblyFault::hanger, crank_positions);
    return true;
  }

  bool solve_position(int i) {
    EccentricPair ecc;
    if (!place_crank(i, ecc)) return false;
    auto place = [&](double angle, EccentricPair& at_ecc, LinkGeometry&) {
      place_eccentrics_at(angle, at_ecc);
    };
    const AssemblyFault fault = advance(crank_before_, crank_last_, i * crank_step_rad, ecc,
                                        f_.link, predict(i), f_.polish, place);
    if (fault != AssemblyFault::none) return fail(fault, i);
    return store(i, ecc, crank_last_.y);
  }

  // The joints, piston and valve of position i from the link the last
  // evaluation built at its root y.
  bool store(int i, const EccentricPair& ecc, double y) {
    const LinkPlace& p = place_;
    // The die: where the slot's arc crosses the line of stroke, on the
    // link's side (the larger x); a line that only touches it misses.
    const double xc = p.centre_x;
    const double yc = p.centre_y;
    double die_x = 0;
    double die_y = 0;
    if (!line_circle(0, 0, g_.ecc_rod_length, 0, xc, yc, f_.slot_radius, 0, die_x, die_y))
      return fail(AssemblyFault::slot, i);

    double valve = g_.rocker_type * die_x;
    if (g_.rocker_type == -1 || g_.rocker_type == 1) valve *= g_.rocker_ratio;
    const double e = g_.ecc_rod_length;
    const double deflection = 0 - f_.slot_radius * ((y + p.bottom_y) / 2) / e;
    const double rise = y - p.bottom_y;
    const double lean = p.top_x - p.bottom_x;
    if (!all_finite({die_x, valve, deflection, p.top_x, p.bottom_x, p.bottom_y, p.centre_x,
                     p.centre_y, p.lift_x, p.lift_y}))
      return fail(AssemblyFault::not_finite, i);

    MotionTable& m = out_.motion;
    auto& jx = m.joint_x[i];
    auto& jy = m.joint_y[i];
    jx[axle] = 0;
    jy[axle] = 0;
    jx[crank_pin] = cpx_;
    jy[crank_pin] = cpy_;
    jx[crosshead] = chx_;
    jy[crosshead] = 0;
    jx[top_ecc] = ecc.top_x;
    jy[top_ecc] = ecc.top_y;
    jx[bottom_ecc] = ecc.bottom_x;
    jy[bottom_ecc] = ecc.bottom_y;
    jx[weighshaft] = g_.weighshaft_dx;
    jy[weighshaft] = g_.weighshaft_dy;
    jx[arm_pin] = f_.link.arm_x;
    jy[arm_pin] = f_.link.arm_y;
    jx[top_pin] = p.top_x;
    jy[top_pin] = y;
    jx[bottom_pin] = p.bottom_x;
    jy[bottom_pin] = p.bottom_y;
    jx[lifting_pin] = p.lift_x;
    jy[lifting_pin] = p.lift_y;
    jx[link_centre] = xc;
    jy[link_centre] = yc;
    jx[lift_line_centre] = xc + f_.link.lift_circ * p.up_x;
    jy[lift_line_centre] = yc + f_.link.lift_circ * p.up_y;
    jx[lift_line_mid] = (p.top_x + p.bottom_x) / 2 + f_.link.lift_circ * p.up_x;
    jy[lift_line_mid] = (y + p.bottom_y) / 2 + f_.link.lift_circ * p.up_y;
    jx[die] = die_x;
    jy[die] = 0;
    m.piston_motion[i] = chx_ - g_.conrod_length;
    m.valve_motion[i] = valve;

    // The link angle is atan of lean / rise, which rises with the quotient:
    // the extremes of the quotient give the extremes of the angle.
    if (rise != 0) {
      const double q = lean / rise;
      if (q < lean_min_) lean_min_ = q;
      if (q > lean_max_) lean_max_ = q;
    } else if (lean != 0) {  // a level chord: a quarter turn either way
      if (std::signbit(lean) != std::signbit(rise))
        lean_min_ = -HUGE_VAL;
      else
        lean_max_ = HUGE_VAL;
    }
    if (i == 0) out_.die_deflection = deflection;
    y_[i] = y;
    out_.solved_positions = static_cast<int16_t>(i + 1);
    return true;
  }

  void close_cycle() {
    MotionTable& m = out_.motion;
    m.valve_motion[crank_positions] = m.valve_motion[0];
    m.piston_motion[crank_positions] = m.piston_motion[0];
    for (int k = 0; k < joint_count; ++k) {
      if (k == unused_joint) continue;
      m.joint_x[crank_positions][k] = m.joint_x[0][k];
      m.joint_y[crank_positions][k] = m.joint_y[0][k];
    }
  }

  const SweepInput& in_;
  SweepResult& out_;
  const GearModel& g_;
  SweepFrame f_;
  LinkPlace place_;
  double cpx_ = 0, cpy_ = 0, chx_ = 0;
  double lean_min_ = 0, lean_max_ = 0;  // start at 0: the extremes include 0
  std::array<double, crank_positions> y_{};
  double last_slope_ = 0;  // the residual's slope at the last evaluation
  double position_zero_margin_ = 0;
  Waypoint crank_before_, crank_last_;  // the crank's way: the last two places
};

}  // namespace

bool sweep(const SweepInput& input, SweepResult& result) noexcept {
  result.gear = input.gear;
  if (result.gear.rocker_type == 0) {
    result.gear.rocker_type = 1;
    result.gear.rocker_ratio = 1.0;
  }
  result.link_angle_min = 0;
  result.link_angle_max = 0;
  result.die_deflection = 0;
  result.solved_positions = 0;
  result.failure = SweepFailure{};
  result.residual_evaluations = 0;
  Sweeper sweeper(input, result);
  return sweeper.run();
}
