#include "model/core/hanger_closure.h"

#include <cmath>

ResidualValue hanger_closure(const LinkGeometry& k, const EccentricPair& ecc, double y,
                             LinkPlace& p) noexcept {
  AssemblyFault fault = AssemblyFault::none;

  // Top pin: e from the top eccentric, on its far side. d* are the rates of
  // change for a unit rise of the top pin.
  const double rise = y - ecc.top_y;
  const double run2 = k.e2 - rise * rise;
  double tx = ecc.top_x;
  double dtx = 0;
  if (run2 > 0) {
    const double run = std::sqrt(run2);
    tx += run;
    dtx = -rise / run;
  } else if (run2 < 0) {
    fault = AssemblyFault::top_rod;  // the rod stands across, as far as it reaches
  }

  // Bottom pin: D from the top pin and e from the bottom eccentric, on the
  // left of the line from the top pin to that eccentric (below the top pin).
  const double gx = ecc.bottom_x - tx;
  const double gy = ecc.bottom_y - y;
  const double d = std::sqrt(gx * gx + gy * gy);
  double bx, by, dbx, dby;
  if (!(d > 0)) {
    if (fault == AssemblyFault::none) fault = AssemblyFault::bottom_rod;
    bx = tx;  // centres together: any direction is as near; straight down
    by = y - k.D;
    dbx = dtx;
    dby = 1;
  } else {
    const double inv_d = 1 / d;
    const double ux = gx * inv_d;
    const double uy = gy * inv_d;
    const double along = (k.D2 + d * d - k.e2) * 0.5 * inv_d;
    const double across2 = k.D2 - along * along;
    if (across2 > 0) {
      const double across = std::sqrt(across2);
      bx = tx + along * ux - across * uy;
      by = y + along * uy + across * ux;
      // Both distances held: (B - T).(dB - dT) = 0 and (B - E).dB = 0.
      const double vx = bx - tx;
      const double vy = by - y;
      const double wx = bx - ecc.bottom_x;
      const double wy = by - ecc.bottom_y;
      const double rate = (vx * dtx + vy) / (vx * wy - vy * wx);
      dbx = rate * wy;
      dby = -rate * wx;
    } else {
      // The rod cannot reach: the point D from the top pin nearest to
      // being e from the eccentric, on the line of centres.
      if (fault == AssemblyFault::none) fault = AssemblyFault::bottom_rod;
      const double s = along >= 0 ? k.D : -k.D;
      bx = tx + s * ux;
      by = y + s * uy;
      // The unit vector u turns as the top pin moves: du = (dg - u (u.dg)) / d.
      const double u_dg = -(ux * dtx + uy);
      dbx = dtx + s * (-dtx - ux * u_dg) * inv_d;
      dby = 1 + s * (-1 - uy * u_dg) * inv_d;
    }
  }

  // The chord v from the top pin to the bottom pin; the link's centre lies
  // on its perpendicular bisector, on the axle side; the middle radius runs
  // outward along w = (-vy, vx) / D.
  const double vx = bx - tx;
  const double vy = by - y;
  const double cx = (tx + bx) / 2 + k.centre_depth * vy;
  const double cy = (y + by) / 2 - k.centre_depth * vx;
  const double wx = -vy * k.inv_D;
  const double wy = vx * k.inv_D;
  // Along the chord, pointing upwards: -v, unless the bottom pin stands
  // higher than the top one.
  const double up = std::signbit(-vy) ? k.inv_D : -k.inv_D;
  const double up_x = vx * up;
  const double up_y = vy * up;
  // The lifting pin: at its offset along the chord, then out along the
  // middle radius to its radius on the link, on the side of larger x (the
  // upper side where the middle radius stands vertical).
  const bool outward = wx > 0 || (wx == 0 && wy > 0);
  const double reach = outward ? k.lift_reach : -k.lift_reach;
  const double lx = cx + k.lift_circ * up_x + reach * wx;
  const double ly = cy + k.lift_circ * up_y + reach * wy;

  // The link turns as a rigid body: omega from the two pins, and the
  // lifting pin moves with it.
  const double omega = (vx * (dby - 1) - vy * (dbx - dtx)) * (k.inv_D * k.inv_D);
  const double dlx = dtx - omega * (ly - y);
  const double dly = 1 + omega * (lx - tx);

  const double hx = lx - k.arm_x;
  const double hy = ly - k.arm_y;
  const double dist = std::sqrt(hx * hx + hy * hy);

  p.top_x = tx;
  p.top_y = y;
  p.bottom_x = bx;
  p.bottom_y = by;
  p.centre_x = cx;
  p.centre_y = cy;
  p.lift_x = lx;
  p.lift_y = ly;
  p.up_x = up_x;
  p.up_y = up_y;
  p.fault = fault;
  return {k.hanger - dist, -(hx * dlx + hy * dly) / dist};
}
