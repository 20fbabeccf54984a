#include "model/linkage_solver.h"

#include <algorithm>
#include <cmath>

#include "model/gear_state.h"
#include "model/geometry.h"
#include "model/root_finders.h"

HangerSearch hanger_search;

void reset_hanger_search() { hanger_search = HangerSearch{}; }

namespace {

constexpr double pi = 3.141592653589793;
constexpr int16_t search_passes = 50;
constexpr double search_tolerance_divisor = 100000;
// A root at which the hanger still misses by more than this share of the
// eccentric throw is no root: the search has stalled on a steep flank
// (where a rod is about to lose its reach) without closing the hanger.
constexpr double closure_share = 1.0 / 1000;

// atan(num / den), with the quotient's infinity taken as the limit rather
// than divided out: a vertical chord gives +-pi/2.
double slope_angle(double num, double den) {
  if (den == 0) {
    if (num == 0) return 0;
    return std::copysign(pi / 2, num) * std::copysign(1.0, den);
  }
  return std::atan(num / den);
}

// Where circle_circle finds no point because the circles are apart or one
// lies inside the other: the point at distance r1 from the first centre
// that comes nearest to being at r2 from the second, found as circle_circle
// finds its point but with the cosine of the angle at the first centre held
// to its range. It meets the true intersection where the circles just
// touch, so the residual stays continuous across a rod's limit of reach.
// Side 0 as in circle_circle; r1 > 0.
void nearest_reach(double x1, double y1, double r1, double x2, double y2, double r2, double& x,
                   double& y) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (!(d > 0)) {  // centres together: any direction is as near; take straight down
    x = x1;
    y = y1 - r1;
    return;
  }
  const double cos_beta = std::clamp((r1 * r1 + d * d - r2 * r2) / (2 * r1 * d), -1.0, 1.0);
  const double sin_beta = std::sqrt(1 - cos_beta * cos_beta);
  const double ux = dx / d;
  const double uy = dy / d;
  x = x1 + r1 * (cos_beta * ux - sin_beta * uy);
  y = y1 + r1 * (cos_beta * uy + sin_beta * ux);
}

// The residual cannot go on at this height: note why and return exactly 0,
// which ends the search here (see HangerSearch).
double stop_search(AssemblyFault fault) {
  hanger_search.fault = fault;
  hanger_search.last_residual = 0;
  return 0;
}

bool all_finite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool solver_dimensions_finite(const GearModel& g) {
  return all_finite({g.conrod_length, g.crank_radius, g.ecc_rod_length, g.ecc_throw,
                     g.advance_deg, g.pin_to_slot, g.weighshaft_dx, g.weighshaft_dy,
                     g.lifting_arm_radius, g.hanger_length, g.pin_spacing, g.lifting_pin_circ,
                     g.lifting_pin_radial, g.rocker_ratio});
}

}  // namespace

double hanger_residual(double y) {
  HangerSearch& search = hanger_search;
  ++search.residual_evaluations;
  const int i = search.index;
  if (i < 0 || i >= crank_positions) return stop_search(AssemblyFault::not_finite);

  const GearModel& g = search.gear;
  auto& jx = gear_state.motion.joint_x[i];
  auto& jy = gear_state.motion.joint_y[i];
  const double e = g.ecc_rod_length;
  const double D = g.pin_spacing;
  AssemblyFault fault = AssemblyFault::none;

  // Top pin, at distance e from the top eccentric on its far side.
  const double x1 = jx[top_ecc];
  const double y1 = jy[top_ecc];
  double reach = e * e - (y - y1) * (y - y1);
  if (reach < 0) {
    fault = AssemblyFault::top_rod;
    reach = 0;  // the rod stands across the line of stroke, as far as it reaches
  }
  const double x3 = x1 + std::sqrt(reach);

  // Bottom pin: the chord D below the top pin, e from the bottom eccentric.
  double bx = 0;
  double by = 0;
  if (!circle_circle(x3, y, D, jx[bottom_ecc], jy[bottom_ecc], e, 0, bx, by)) {
    if (!(D > 0 && e > 0)) return stop_search(AssemblyFault::pin_spacing);
    if (fault == AssemblyFault::none) fault = AssemblyFault::bottom_rod;
    nearest_reach(x3, y, D, jx[bottom_ecc], jy[bottom_ecc], e, bx, by);
  }

  // The chord's direction (sin a, cos a), a = atan((x3 - bx) / (y - by)):
  // the chord's unit vector turned to point upwards, the same values
  // without the angle's round trip through atan, sin and cos.
  const double chord_x = x3 - bx;
  const double chord_y = y - by;
  const double chord = std::sqrt(chord_x * chord_x + chord_y * chord_y);
  if (!(chord > 0)) return stop_search(AssemblyFault::not_finite);
  const double upward = std::signbit(chord_y) ? -1.0 / chord : 1.0 / chord;
  const double along_x = chord_x * upward;
  const double along_y = chord_y * upward;
  double cx = 0;
  double cy = 0;
  if (!circle_circle(x3, y, e, bx, by, e, 1, cx, cy)) {
    return stop_search(all_finite({x3, bx, by}) ? AssemblyFault::pin_spacing
                                                : AssemblyFault::not_finite);
  }

  // The lifting pin: on the line parallel to the middle radius at the
  // offset d, at its radius on the link.
  const double d = g.lifting_pin_circ;
  const double llc_x = cx + d * along_x;
  const double llc_y = cy + d * along_y;
  const double llm_x = (x3 + bx) / 2 + d * along_x;
  const double llm_y = (y + by) / 2 + d * along_y;
  double lx = 0;
  double ly = 0;
  if (!line_circle(llc_x, llc_y, llm_x, llm_y, cx, cy,
                   e + g.pin_to_slot - g.lifting_pin_radial, 0, lx, ly)) {
    return stop_search(all_finite({cx, cy, llc_x, llc_y, llm_x, llm_y})
                           ? AssemblyFault::lifting_pin
                           : AssemblyFault::not_finite);
  }

  jx[top_pin] = x3;
  jx[bottom_pin] = bx;
  jy[bottom_pin] = by;
  jx[lifting_pin] = lx;
  jy[lifting_pin] = ly;
  jx[link_centre] = cx;
  jy[link_centre] = cy;
  jx[lift_line_centre] = llc_x;
  jy[lift_line_centre] = llc_y;
  jx[lift_line_mid] = llm_x;
  jy[lift_line_mid] = llm_y;

  const double hx = jx[arm_pin] - lx;
  const double hy = jy[arm_pin] - ly;
  const double residual = g.hanger_length - std::sqrt(hx * hx + hy * hy);
  if (!all_finite({residual, x3, bx, by, cx, cy, llc_x, llc_y, llm_x, llm_y}))
    return stop_search(AssemblyFault::not_finite);
  search.fault = fault;
  search.last_residual = residual;
  return residual;
}

void solve_crank_position(GearModel& gear, int16_t direction) {
  const int i = gear_state.crank_index;
  if (i < 0 || i >= crank_positions) return;
  const int crank_angle_deg = 2 * i;

  if (gear.rocker_type == 0) {
    gear.rocker_type = 1;
    gear.rocker_ratio = 1.0;
  }
  if (!solver_dimensions_finite(gear)) fail_assembly_at_crank(crank_angle_deg, AssemblyFault::not_finite);

  const double L = gear.conrod_length;
  const double r = gear.crank_radius;
  const double e = gear.ecc_rod_length;
  const double t = gear.ecc_throw;
  const double p = gear.pin_to_slot;
  const double R = gear.lifting_arm_radius;
  const double D = gear.pin_spacing;
  const double wx = gear.weighshaft_dx;
  const double wy = gear.weighshaft_dy;

  const double theta = direction * (pi / 90) * i;
  // Exact product: only +1 with +1 or -1 with -1 keeps the crank as it is.
  const double s = static_cast<int>(gear.admission) * static_cast<int>(gear.rocker_type) == 1
                       ? 1.0
                       : -1.0;

  // Crank, connecting rod and piston.
  const double cpx = s * r * std::cos(theta);
  const double cpy = -s * r * std::sin(theta);
  const double rod_reach = L * L - cpy * cpy;
  if (!(L > 0) || rod_reach < 0)
    fail_assembly_at_crank(crank_angle_deg, AssemblyFault::connecting_rod);
  const double chx = cpx + std::sqrt(rod_reach);

  // Eccentrics, weighshaft and lifting arm.
  const double delta = gear.advance_deg * pi / 180;
  const double tex = t * std::sin(theta + delta);
  const double tey = t * std::cos(theta + delta);
  const double bex = -t * std::sin(theta - delta);
  const double bey = -t * std::cos(theta - delta);
  const double k = wx > e ? -1.0 : 1.0;
  const double phi = gear_state.lifting_arm_angle + gear_state.mid_gear_angle;
  const double apx = wx + k * R * std::cos(phi);
  const double apy = wy - R * std::sin(phi);
  if (!all_finite({cpx, cpy, chx, chx - L, tex, tey, bex, bey, apx, apy}))
    fail_assembly_at_crank(crank_angle_deg, AssemblyFault::not_finite);

  // What no trial height can cure: a link that cannot carry its pins at
  // this spacing, a lifting pin off the link, a slot on the wrong side.
  if (!(e > 0 && D > 0 && D < 2 * e))
    fail_assembly_at_crank(crank_angle_deg, AssemblyFault::pin_spacing);
  const double lifting_pin_radius = e + p - gear.lifting_pin_radial;
  if (!(lifting_pin_radius > 0 && std::fabs(gear.lifting_pin_circ) < lifting_pin_radius))
    fail_assembly_at_crank(crank_angle_deg, AssemblyFault::lifting_pin);
  if (!(e + p > 0)) fail_assembly_at_crank(crank_angle_deg, AssemblyFault::slot);

  MotionTable& m = gear_state.motion;
  auto& jx = m.joint_x[i];
  auto& jy = m.joint_y[i];
  jx[axle] = 0;
  jy[axle] = 0;
  jx[crank_pin] = cpx;
  jy[crank_pin] = cpy;
  jx[crosshead] = chx;
  jy[crosshead] = 0;
  jx[top_ecc] = tex;
  jy[top_ecc] = tey;
  jx[bottom_ecc] = bex;
  jy[bottom_ecc] = bey;
  jx[weighshaft] = wx;
  jy[weighshaft] = wy;
  jx[arm_pin] = apx;
  jy[arm_pin] = apy;

  // The height of the top pin at which the hanger has its length; the
  // residual's last evaluation is at the root, so the joints it stored
  // belong to it.
  hanger_search.gear = gear;
  hanger_search.index = static_cast<int16_t>(i);
  const double y3 = secant(hanger_residual, -D / 2, D / 2, t / search_tolerance_divisor,
                           search_passes);
  if (hanger_search.fault != AssemblyFault::none)
    fail_assembly_at_crank(crank_angle_deg, hanger_search.fault);
  if (!(std::fabs(hanger_search.last_residual) <= std::fabs(t) * closure_share))
    fail_assembly_at_crank(crank_angle_deg, AssemblyFault::hanger);
  jy[top_pin] = y3;

  // The die: where the slot's arc crosses the line of stroke, on the link.
  double die_x = 0;
  double die_y = 0;
  if (!line_circle(0, 0, e, 0, jx[link_centre], jy[link_centre], e + p, 0, die_x, die_y))
    fail_assembly_at_crank(crank_angle_deg, AssemblyFault::slot);

  double valve = gear.rocker_type * die_x;
  if (gear.rocker_type == -1 || gear.rocker_type == 1) valve *= gear.rocker_ratio;
  const double link_angle = slope_angle(jx[top_pin] - jx[bottom_pin], y3 - jy[bottom_pin]);
  const double deflection = die_y - (e + p) * ((y3 + jy[bottom_pin]) / 2) / e;
  if (!all_finite({die_x, die_y, valve, link_angle, deflection}))
    fail_assembly_at_crank(crank_angle_deg, AssemblyFault::not_finite);

  jx[die] = die_x;
  jy[die] = die_y;
  m.piston_motion[i] = chx - L;
  m.valve_motion[i] = valve;
  if (link_angle < gear_state.link_angle_min) gear_state.link_angle_min = link_angle;
  if (link_angle > gear_state.link_angle_max) gear_state.link_angle_max = link_angle;
  if (i == 0) gear_state.die_deflection = deflection;
}
