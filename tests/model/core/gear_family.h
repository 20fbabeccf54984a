// A family of realistic shifting-link gears drawn from a fixed seed, for
// properties that must hold for every gear a designer might type in:
// models in inches and in millimetres and full-size engines; the
// weighshaft ahead of the link or beyond it, above the line of stroke or
// below it (with a hanger shorter than the pin spacing, the arrangement
// whose hanger residual has its second root closest); both admissions and
// every rocker. Each gear is laid out the way a designer lays one out: the
// proportions first (rods, throw, link, arm and hanger as multiples of the
// crank or the pin spacing), then the weighshaft placed where the arm,
// about level at mid-gear, meets the hanger from the centred link's lifting
// pin.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/core/angles.h"
#include "model/core/model_core.h"

namespace gear_family {

enum class Scale { model_inches, model_mm, full_size_mm };

struct FamilyGear {
  GearModel gear;
  std::string name;
  Scale scale;
  bool weighshaft_below;
  bool weighshaft_beyond;
};

// Uniform numbers from a fixed seed, the same on every platform (the
// standard distributions are not).
class Draw {
 public:
  explicit Draw(uint64_t seed) : engine_(seed) {}
  double uniform(double lo, double hi) {
    const double u = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    return lo + (hi - lo) * u;
  }
  int pick(int n) { return static_cast<int>(engine_() % static_cast<uint64_t>(n)); }

 private:
  std::mt19937_64 engine_;
};

inline const char* scale_name(Scale s) {
  switch (s) {
    case Scale::model_inches:
      return "in";
    case Scale::model_mm:
      return "mm";
    case Scale::full_size_mm:
      return "full";
  }
  return "?";
}

// One gear of the family, or false if this draw does not make one (the arm
// pin that mid-gear finds is not the one laid out).
inline bool draw_gear(Draw& d, int index, FamilyGear& out) {
  const Scale scale = static_cast<Scale>(index % 3);
  double stroke = 0;
  switch (scale) {
    case Scale::model_inches:
      stroke = d.uniform(1.5, 4.5);
      break;
    case Scale::model_mm:
      stroke = d.uniform(30, 110);
      break;
    case Scale::full_size_mm:
      stroke = d.uniform(500, 800);
      break;
  }
  const bool below = index % 4 >= 2;
  const bool beyond = (index / 4) % 2 == 1;

  GearModel g;
  g.crank_radius = stroke / 2;
  const double r = g.crank_radius;
  g.conrod_length = r * d.uniform(4, 7);
  g.ecc_throw = r * d.uniform(0.18, 0.36);
  const double t = g.ecc_throw;
  g.advance_deg = d.uniform(12, 30);
  g.ecc_rod_length = r * d.uniform(3.5, 5.5);
  const double e = g.ecc_rod_length;
  g.pin_spacing = t * d.uniform(3.5, 6.5);
  const double D = g.pin_spacing;
  g.pin_to_slot = t * d.uniform(-0.5, 0.6);
  g.lifting_pin_radial = t * d.uniform(-0.8, 0.6);
  g.lifting_pin_circ = d.pick(5) < 2 ? 0.0 : D * d.uniform(-0.15, 0.15);
  g.lifting_arm_radius = D * d.uniform(0.8, 1.5);
  // Below the line of stroke the hanger is mostly short; above it, longer.
  g.hanger_length = below ? D * (d.pick(4) == 0 ? d.uniform(0.9, 1.6) : d.uniform(0.5, 0.9))
                          : D * d.uniform(0.6, 2.0);
  g.steam_lap = t * d.uniform(0.25, 0.5);
  g.exhaust_lap = t * d.uniform(0, 0.1);
  g.port_width = t * d.uniform(0.25, 0.45);
  g.admission = d.pick(2) == 0 ? 1 : -1;
  g.rocker_type = static_cast<int16_t>(d.pick(3) - 1);
  g.rocker_ratio = g.rocker_type == 0 ? 1.0 : d.uniform(0.8, 1.5);

  // The centred link's lifting pin, the hanger from it up (or down) at a
  // small lean, and the arm about level at mid-gear reaching it from the
  // weighshaft on the axle side or beyond the link.
  const double px = e + g.pin_to_slot - g.lifting_pin_radial;
  const double py = g.lifting_pin_circ;
  const double lean = d.uniform(-20, 20) * pi / 180;
  const double ax = px + g.hanger_length * std::sin(lean);
  const double ay = py + (below ? -1 : 1) * g.hanger_length * std::cos(lean);
  const double phi = d.uniform(-18, 18) * pi / 180;
  const double k = beyond ? -1.0 : 1.0;
  g.weighshaft_dx = ax - k * g.lifting_arm_radius * std::cos(phi);
  g.weighshaft_dy = ay + g.lifting_arm_radius * std::sin(phi);
  if ((g.weighshaft_dx > e) != beyond || (g.weighshaft_dy < 0) != below) return false;
  const MidGear mid = find_mid_gear_angle(g);
  if (mid.fault != AssemblyFault::none || std::fabs(mid.angle - phi) > 1e-9) return false;

  out.gear = g;
  out.scale = scale;
  out.weighshaft_below = below;
  out.weighshaft_beyond = beyond;
  out.name = std::string(scale_name(scale)) + "_" + std::to_string(index) +
             (below ? "_below" : "_above") + (beyond ? "_beyond" : "_ahead") +
             (g.admission > 0 ? "_inside" : "_outside") + "_rocker" + std::to_string(g.rocker_type);
  return true;
}

// count gears of the family, the same ones every time.
inline std::vector<FamilyGear> gears(int count, uint64_t seed = 20240609) {
  Draw d(seed);
  std::vector<FamilyGear> family;
  for (int index = 0; static_cast<int>(family.size()) < count; ++index) {
    FamilyGear g;
    // Each index keeps drawing until its arrangement comes out right, so
    // every arrangement stays in the family in its share.
    while (!draw_gear(d, index, g)) {
    }
    family.push_back(g);
  }
  return family;
}

}  // namespace gear_family
