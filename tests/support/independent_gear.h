// The shifting-link gear worked out a second way, sharing no code with the
// program's model, so the program's figures can be checked against numbers
// that did not come from it.
//
// The program finds one unknown, the height of the top rod pin, by Newton's
// method on the hanger's misfit and its slope, the link built from the two
// rods and the pin spacing with vectors. Here the link is placed by three unknowns at once: the
// centre of its arc (cx, cy) and the direction beta of its middle radius.
// From them the rod pins, the lifting pin and the die follow by rotation
// alone, and Newton's method in three variables (with a difference
// Jacobian) closes the three loops of the gear: each eccentric rod of its
// length, and the hanger of its length. Mid-gear is found as the arm angle
// itself, by scanning the arm's half-turn towards the link for the
// hanger's length and refining by bisection.
//
// The gear's arrangement is the one the program draws and describes: the
// crank axle at the origin, x along the line of stroke towards the
// cylinder, y upwards; the top eccentric t (sin, cos)(theta + advance), the
// bottom one -t (sin, cos)(theta - advance); open rods of the link's
// radius; the rod pins D apart on the link's arc; the slot p beyond the
// pins; the lifting pin at the offset d across the middle radius and at
// the radius e + p - radial; the lifting arm from the weighshaft towards
// the link; the die where the slot meets the line of stroke. Mid-gear puts
// the lifting pin at (e + p - radial, d), where the centred link has it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "model/core/angles.h"
#include "model/gear_model.h"

namespace independent_gear {

struct Vec {
  double x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }
inline double length(Vec a) { return std::hypot(a.x, a.y); }

// Where the link stands: its arc's centre and its middle radius.
struct LinkPlace {
  double cx = 0, cy = 0, beta = 0;
};

// One crank position solved.
struct Position {
  double piston = 0;  // from mid-stroke
  double valve = 0;   // the valve spindle, before any reference is taken off
  double die_x = 0;
  LinkPlace link;
};

// The gear with the rocker as the first solution leaves it: no rocker is a
// direct one of ratio 1.
struct Arrangement {
  double rocker = 1;  // +1 or -1
  double ratio = 1;
  double crank_sign = 1;  // -1 turns the crank half a turn against the eccentrics
};

inline Arrangement arrangement_of(const GearModel &g) {
  Arrangement a;
  const int rocker = g.rocker_type == 0 ? 1 : g.rocker_type;
  a.rocker = rocker;
  a.ratio = g.rocker_type == 0 ? 1.0 : g.rocker_ratio;
  a.crank_sign = g.admission * rocker == 1 ? 1.0 : -1.0;
  return a;
}

// Points of the link from its place.
struct LinkPoints {
  Vec top_pin, bottom_pin, lifting_pin;
};

inline LinkPoints link_points(const GearModel &g, const LinkPlace &k) {
  const double e = g.ecc_rod_length;
  const Vec c{k.cx, k.cy};
  const Vec along{std::cos(k.beta), std::sin(k.beta)};    // the middle radius, outwards
  const Vec across{-std::sin(k.beta), std::cos(k.beta)};  // the chord, upwards
  const double half_chord = g.pin_spacing / 2;
  const double to_chord = std::sqrt(e * e - half_chord * half_chord);
  const double rho = g.ecc_rod_length + g.pin_to_slot - g.lifting_pin_radial;
  const double d = g.lifting_pin_circ;
  LinkPoints p;
  p.top_pin = c + to_chord * along + half_chord * across;
  p.bottom_pin = c + to_chord * along - half_chord * across;
  p.lifting_pin = c + d * across + std::sqrt(rho * rho - d * d) * along;
  return p;
}

// The arm pin for an arm angle from the horizontal (positive downwards),
// the arm reaching from the weighshaft towards the link.
inline Vec arm_pin(const GearModel &g, double arm_angle) {
  const double toward_link = g.weighshaft_dx > g.ecc_rod_length ? -1.0 : 1.0;
  return {g.weighshaft_dx + toward_link * g.lifting_arm_radius * std::cos(arm_angle),
          g.weighshaft_dy - g.lifting_arm_radius * std::sin(arm_angle)};
}

// The mid-gear arm angle: the one arm angle within a quarter turn either
// side of the horizontal at which the hanger reaches the lifting pin of the
// centred link. Empty when there is none or more than one.
inline std::optional<double> mid_gear_angle(const GearModel &g) {
  const Vec pin{g.ecc_rod_length + g.pin_to_slot - g.lifting_pin_radial, g.lifting_pin_circ};
  const auto miss = [&](double a) { return length(arm_pin(g, a) - pin) - g.hanger_length; };
  std::vector<double> roots;
  constexpr int steps = 3600;
  double lo = -pi / 2, f_lo = miss(lo);
  for (int k = 1; k <= steps; ++k) {
    double hi = -pi / 2 + pi * k / steps, f_hi = miss(hi);
    if ((f_lo < 0) != (f_hi < 0)) {
      double a = lo, b = hi, fa = f_lo;
      for (int n = 0; n < 200 && b - a > 1e-16; ++n) {
        const double m = (a + b) / 2, fm = miss(m);
        if ((fm < 0) == (fa < 0)) {
          a = m;
          fa = fm;
        } else {
          b = m;
        }
      }
      roots.push_back((a + b) / 2);
    }
    lo = hi;
    f_lo = f_hi;
  }
  if (roots.size() != 1) return std::nullopt;
  return roots[0];
}

// Solves the gear at a crank angle (radians, as turned) with the arm at
// arm_angle from the horizontal, starting Newton's method from a nearby
// place of the link. Empty when it does not close.
inline std::optional<Position> solve(const GearModel &g, double theta, double arm_angle, LinkPlace start) {
  const Arrangement arr = arrangement_of(g);
  const double e = g.ecc_rod_length;
  const double t = g.ecc_throw;
  const double advance = g.advance_deg * pi / 180;
  const Vec top_ecc{t * std::sin(theta + advance), t * std::cos(theta + advance)};
  const Vec bottom_ecc{-t * std::sin(theta - advance), -t * std::cos(theta - advance)};
  const Vec arm = arm_pin(g, arm_angle);

  const auto residual = [&](const LinkPlace &k) {
    const LinkPoints p = link_points(g, k);
    return std::array<double, 3>{length(p.top_pin - top_ecc) - e, length(p.bottom_pin - bottom_ecc) - e,
                                 length(p.lifting_pin - arm) - g.hanger_length};
  };
  const double scale = std::max({e, std::fabs(g.hanger_length), std::fabs(g.lifting_arm_radius)});
  LinkPlace k = start;
  bool closed = false;
  for (int iteration = 0; iteration < 60 && !closed; ++iteration) {
    const std::array<double, 3> f = residual(k);
    // The Jacobian by central differences.
    double jac[3][3];
    const double steps[3] = {1e-6 * scale, 1e-6 * scale, 1e-6};
    for (int v = 0; v < 3; ++v) {
      LinkPlace plus = k, minus = k;
      double *pv = v == 0 ? &plus.cx : v == 1 ? &plus.cy : &plus.beta;
      double *mv = v == 0 ? &minus.cx : v == 1 ? &minus.cy : &minus.beta;
      *pv += steps[v];
      *mv -= steps[v];
      const std::array<double, 3> fp = residual(plus), fm = residual(minus);
      for (int r = 0; r < 3; ++r) jac[r][v] = (fp[r] - fm[r]) / (2 * steps[v]);
    }
    // Cramer's rule for the Newton step.
    const auto det3 = [](const double m[3][3]) {
      return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
             m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double det = det3(jac);
    if (!(std::fabs(det) > 0)) return std::nullopt;
    double step[3];
    for (int v = 0; v < 3; ++v) {
      double m[3][3];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = c == v ? -f[r] : jac[r][c];
      step[v] = det3(m) / det;
    }
    k.cx += step[0];
    k.cy += step[1];
    k.beta += step[2];
    const std::array<double, 3> after = residual(k);
    const double worst = std::max({std::fabs(after[0]), std::fabs(after[1]), std::fabs(after[2])});
    const double moved = std::max({std::fabs(step[0]) / scale, std::fabs(step[1]) / scale, std::fabs(step[2])});
    closed = worst < 1e-13 * scale && moved < 1e-12;
  }
  if (!closed) return std::nullopt;

  Position out;
  out.link = k;
  const double r = g.crank_radius;
  const double L = g.conrod_length;
  const Vec crank{arr.crank_sign * r * std::cos(theta), -arr.crank_sign * r * std::sin(theta)};
  out.piston = crank.x + std::sqrt(L * L - crank.y * crank.y) - L;
  const double slot = e + g.pin_to_slot;
  out.die_x = k.cx + std::sqrt(slot * slot - k.cy * k.cy);
  out.valve = arr.rocker * arr.ratio * out.die_x;
  return out;
}

// A whole sweep as a pass of the program makes it: mid-gear, the arm at
// arm_deg from it, the crank turned the way the arm's sign says, 180
// positions 2 degrees apart, and the valve measured from its reference
// midway between the dead centres of the equal-lead sweep.
struct Sweep {
  double mid_gear = 0;  // radians
  double arm = 0;       // radians, from the horizontal
  int direction = 1;
  std::array<Position, 180> positions{};
  double reference = 0;  // the valve's reference
  bool solved = false;
  std::string failure;
};

inline Sweep sweep(const GearModel &g, double arm_deg, std::optional<double> reference = std::nullopt) {
  Sweep s;
  const std::optional<double> mid = mid_gear_angle(g);
  if (!mid) {
    s.failure = "no single mid-gear angle";
    return s;
  }
  s.mid_gear = *mid;
  s.arm = arm_deg * pi / 180 + *mid;
  s.direction = arm_deg < 0 ? -1 : 1;
  LinkPlace place;  // the centred link
  for (int i = 0; i < 180; ++i) {
    const std::optional<Position> p = solve(g, s.direction * i * pi / 90, s.arm, place);
    if (!p) {
      s.failure = "does not close at position " + std::to_string(i);
      return s;
    }
    s.positions[static_cast<size_t>(i)] = *p;
    place = p->link;
  }
  s.reference = reference ? *reference : (s.positions[0].valve + s.positions[90].valve) / 2;
  s.solved = true;
  return s;
}

// The results file the program should write for a sweep.
inline std::string results_text(const std::string &name, double arm_deg, const Sweep &s) {
  std::string text;
  char line[160];
  std::snprintf(line, sizeof line, "  %s: Lifting arm at %5.1f deg.\n\n", name.c_str(), arm_deg);
  text += line;
  text += "      Crank(deg.)  Piston,       Valve\n";
  for (int i = 0; i < 180; ++i) {
    const Position &p = s.positions[static_cast<size_t>(i)];
    std::snprintf(line, sizeof line, "  %10i, %10.3f,  %10.3f\n", 2 * i, p.piston, p.valve - s.reference);
    text += line;
  }
  return text;
}

// The valve events of a sweep found on the continuous motion rather than
// the table: the crank angle at which the valve passes a lap, by scanning
// in tenths of a degree from the first dead centre and bisecting, and the
// piston there. The leads are read on the dead centres themselves, the
// positions where the piston stands at +R (the head end) and at -R.
struct Events {
  // Per cylinder end (0 head, 1 crank end): percentages of the stroke from
  // that end's dead centre; empty where the valve never gets there.
  std::array<std::optional<double>, 2> admission, cut_off, release, compression;
  // How far that end's port is open to steam with the piston on that end's
  // dead centre (negative: still closed); NaN when the sweep has no
  // position with the piston there.
  std::array<double, 2> lead{};
  std::array<double, 2> opening{};       // largest travel past the lap towards that port (negative: never opens)
  std::array<double, 2> port_opening{};  // the port uncovered at most: 0 up to the port width
  std::array<double, 2> over_travel{};   // the travel beyond full port opening
};

// The position of a sweep with the piston at this displacement (to a
// billionth of the stroke), if there is one.
inline std::optional<int> position_with_piston_at(const Sweep &s, double piston, double crank_radius) {
  for (int i = 0; i < 180; ++i)
    if (std::fabs(s.positions[static_cast<size_t>(i)].piston - piston) <= 1e-9 * crank_radius) return i;
  return std::nullopt;
}

inline Events events(const GearModel &g, const Sweep &s) {
  Events ev;
  const double w_sign = g.admission;  // the valve counted positive where it
                                      // opens the head end to steam
  const double L = g.steam_lap, E = g.exhaust_lap, R = g.crank_radius;
  // The motion at any crank position x (in table positions, 0..180).
  const auto at = [&](double x) -> std::optional<Position> {
    const int near = static_cast<int>(std::lround(x)) % 180;
    return solve(g, s.direction * x * pi / 90, s.arm, s.positions[static_cast<size_t>(near)].link);
  };
  const auto w_at = [&](double x) {
    const std::optional<Position> p = at(x);
    return p ? w_sign * (p->valve - s.reference) : std::nan("");
  };
  // The first crossing of level by w in the given sense, from position 0
  // round to 180: its piston displacement.
  const auto crossing = [&](double level, bool rising) -> std::optional<double> {
    constexpr int per_position = 20;
    double x0 = 0, f0 = w_at(0) - level;
    for (int k = 1; k <= 180 * per_position; ++k) {
      const double x1 = static_cast<double>(k) / per_position, f1 = w_at(x1) - level;
      if (rising ? (f0 < 0 && f1 >= 0) : (f0 > 0 && f1 <= 0)) {
        double a = x0, b = x1, fa = f0;
        for (int n = 0; n < 60; ++n) {
          const double m = (a + b) / 2, fm = w_at(m) - level;
          if ((fm < 0) == (fa < 0)) {
            a = m;
            fa = fm;
          } else {
            b = m;
          }
        }
        const std::optional<Position> p = at((a + b) / 2);
        if (!p) return std::nullopt;
        return p->piston;
      }
      x0 = x1;
      f0 = f1;
    }
    return std::nullopt;
  };
  const auto from_head = [&](std::optional<double> p) -> std::optional<double> {
    if (!p) return std::nullopt;
    return (R - *p) / (2 * R) * 100;
  };
  const auto from_crank = [&](std::optional<double> p) -> std::optional<double> {
    if (!p) return std::nullopt;
    return (*p + R) / (2 * R) * 100;
  };
  // Head end: steam while w > L, exhaust while w < -E.
  ev.admission[0] = from_head(crossing(L, true));
  ev.cut_off[0] = from_head(crossing(L, false));
  ev.release[0] = from_head(crossing(-E, false));
  ev.compression[0] = from_head(crossing(-E, true));
  // Crank end: steam while w < -L, exhaust while w > E.
  ev.admission[1] = from_crank(crossing(-L, false));
  ev.cut_off[1] = from_crank(crossing(-L, true));
  ev.release[1] = from_crank(crossing(E, true));
  ev.compression[1] = from_crank(crossing(E, false));
  // On the head-end dead centre the head port is the next to open, as w
  // rises past +L; on the crank-end one the crank port, as w falls past -L.
  const auto w_of = [&](int i) { return w_sign * (s.positions[static_cast<size_t>(i)].valve - s.reference); };
  const std::optional<int> head_centre = position_with_piston_at(s, R, R);
  const std::optional<int> crank_centre = position_with_piston_at(s, -R, R);
  ev.lead[0] = head_centre ? w_of(*head_centre) - L : std::nan("");
  ev.lead[1] = crank_centre ? -w_of(*crank_centre) - L : std::nan("");
  double most = 0, least = 0;
  for (const Position &p : s.positions) {
    most = std::max(most, w_sign * (p.valve - s.reference));
    least = std::min(least, w_sign * (p.valve - s.reference));
  }
  ev.opening[0] = most - L;
  ev.opening[1] = -least - L;
  for (int end : {0, 1}) {
    const double past_lap = ev.opening[static_cast<size_t>(end)];
    ev.port_opening[static_cast<size_t>(end)] = std::min(std::max(past_lap, 0.0), g.port_width);
    ev.over_travel[static_cast<size_t>(end)] = std::max(past_lap - g.port_width, 0.0);
  }
  return ev;
}

}  // namespace independent_gear
