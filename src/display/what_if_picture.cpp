// The what-if screen's drawing of the gear at the pass's setting, crank
// position 0, drawn to scale: both gears (as it was, as changed) are fitted
// together into the panel with the same scale across and up, so what a
// change moves is seen against the gear it came from.
#include "display/what_if_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "panels/panel_layout.h"
#include "panels/panel_text.h"
#include "graphics/device.h"
#include "model/core/angles.h"

namespace {

constexpr const char* picture_title = "The gear at %.1f deg, crank at 0";
constexpr const char* was_legend = "white: as it was";
constexpr const char* locked_text = "The changed gear cannot be drawn: it locks";

// The joints the drawing joins up; the link's centre of curvature is used
// for its arc but lies far off, so the scale is not made from it.
constexpr std::array<Joint, 11> drawn_joints{axle,       top_ecc,     bottom_ecc, top_pin,
                                             bottom_pin, lifting_pin, arm_pin,    weighshaft,
                                             die,        crank_pin,   crosshead};

// Model point to panel point: the middle of the model's box at the middle
// of the drawing area, the same pixels per unit across and up.
struct Fit {
  double u_mid = 0.5, v_mid = 0.5;
  double x_mid = 0, y_mid = 0;
  double u_per_unit = 0, v_per_unit = 0;
  double u(double x) const { return u_mid + (x - x_mid) * u_per_unit; }
  double v(double y) const { return v_mid + (y - y_mid) * v_per_unit; }
};

// The link as the arc through its two rod pins about its centre of
// curvature (the short way round), in model coordinates; empty when it has
// no centre to be drawn about (the chord is drawn then).
constexpr int link_pieces = 8;
using LinkArc = std::array<std::array<double, 2>, link_pieces + 1>;
std::optional<LinkArc> link_arc(const GearPose& pose) {
  const double cx = pose.x[link_centre];
  const double cy = pose.y[link_centre];
  const double radius = std::hypot(pose.x[top_pin] - cx, pose.y[top_pin] - cy);
  const double from = std::atan2(pose.y[bottom_pin] - cy, pose.x[bottom_pin] - cx);
  const double turn =
      std::remainder(std::atan2(pose.y[top_pin] - cy, pose.x[top_pin] - cx) - from, 2 * pi);
  if (!std::isfinite(radius) || !(radius > 0) || !std::isfinite(from) || !std::isfinite(turn))
    return std::nullopt;
  LinkArc arc;
  for (int k = 0; k <= link_pieces; ++k) {
    const double a = from + turn * k / link_pieces;
    arc[static_cast<size_t>(k)] = {cx + radius * std::cos(a), cy + radius * std::sin(a)};
  }
  return arc;
}

bool finite_pose(const GearPose& pose) {
  for (Joint j : drawn_joints)
    if (!std::isfinite(pose.x[j]) || !std::isfinite(pose.y[j])) return false;
  return true;
}

// The scale that puts every joint of the poses inside the area; false when
// there is nothing of any size to draw.
bool fit_poses(const Panel& p, const std::array<const GearPose*, 2>& poses, double u0, double u1, double v0,
               double v1, Fit& fit) {
  double x_lo = INFINITY, x_hi = -INFINITY, y_lo = INFINITY, y_hi = -INFINITY;
  for (const GearPose* pose : poses) {
    if (pose == nullptr) continue;
    auto take = [&](double x, double y) {
      x_lo = std::min(x_lo, x);
      x_hi = std::max(x_hi, x);
      y_lo = std::min(y_lo, y);
      y_hi = std::max(y_hi, y);
    };
    for (Joint j : drawn_joints) take(pose->x[j], pose->y[j]);
    if (const std::optional<LinkArc> arc = link_arc(*pose))
      for (const auto& [x, y] : *arc) take(x, y);
  }
  const double columns = static_cast<double>(screen_max_x()) * p.width * (u1 - u0);
  const double rows = static_cast<double>(screen_max_y()) * p.height * (v1 - v0);
  const double dx = x_hi - x_lo;
  const double dy = y_hi - y_lo;
  if (!std::isfinite(dx) || !std::isfinite(dy) || !(columns > 0) || !(rows > 0)) return false;
  double pixels_per_unit = INFINITY;
  if (dx > 0) pixels_per_unit = std::min(pixels_per_unit, columns / dx);
  if (dy > 0) pixels_per_unit = std::min(pixels_per_unit, rows / dy);
  if (!std::isfinite(pixels_per_unit) || !(pixels_per_unit > 0)) return false;
  fit.u_mid = (u0 + u1) / 2;
  fit.v_mid = (v0 + v1) / 2;
  fit.x_mid = (x_lo + x_hi) / 2;
  fit.y_mid = (y_lo + y_hi) / 2;
  fit.u_per_unit = pixels_per_unit / (static_cast<double>(screen_max_x()) * p.width);
  fit.v_per_unit = pixels_per_unit / (static_cast<double>(screen_max_y()) * p.height);
  return std::isfinite(fit.u_per_unit) && std::isfinite(fit.v_per_unit);
}

void join(const Panel& p, const Fit& f, const GearPose& pose, std::initializer_list<Joint> joints) {
  bool first = true;
  for (Joint j : joints) {
    if (first)
      panel_move_to(p, f.u(pose.x[j]), f.v(pose.y[j]));
    else
      panel_line_to(p, f.u(pose.x[j]), f.v(pose.y[j]));
    first = false;
  }
}

void draw_link(const Panel& p, const Fit& f, const GearPose& pose) {
  const std::optional<LinkArc> arc = link_arc(pose);
  if (!arc) {
    join(p, f, pose, {bottom_pin, top_pin});
    return;
  }
  panel_move_to(p, f.u((*arc)[0][0]), f.v((*arc)[0][1]));
  for (const auto& [x, y] : *arc) panel_line_to(p, f.u(x), f.v(y));
}

// The eccentrics, rods and link, the lifting arm and hanger, the pins and
// the die; then the crank and connecting rod.
void draw_pose(const Panel& p, const Fit& f, const GearPose& pose, int16_t gear_colour,
               int16_t crank_colour) {
  set_colour(gear_colour);
  join(p, f, pose, {top_pin, top_ecc, axle, bottom_ecc, bottom_pin});
  draw_link(p, f, pose);
  join(p, f, pose, {weighshaft, arm_pin, lifting_pin});
  const double pin = panel_u_of_pixels(p, layout_px(1.5));
  for (Joint j : {top_pin, bottom_pin, lifting_pin, arm_pin, weighshaft})
    panel_circle(p, f.u(pose.x[j]), f.v(pose.y[j]), pin);
  panel_circle(p, f.u(pose.x[die]), f.v(pose.y[die]), panel_u_of_pixels(p, layout_px(2.5)));
  set_colour(crank_colour);
  join(p, f, pose, {axle, crank_pin, crosshead});
  panel_circle(p, f.u(pose.x[crank_pin]), f.v(pose.y[crank_pin]), pin);
  panel_circle(p, f.u(pose.x[crosshead]), f.v(pose.y[crosshead]), panel_u_of_pixels(p, layout_px(2.5)));
}

// The poses in a panel at its place under its title; `was` in white under
// `now` when changed.
void draw_poses(Panel& p, const PanelPlace& at, const char* title, const std::optional<GearPose>& original_pose,
                const std::optional<GearPose>& pose, bool changed, const char* missing_text) {
  draw_panel(p, at.x, at.y, at.width, at.height, blue, cyan);  // blue text
  const TextLines lines = text_lines(p, 2);
  panel_printf(p, 0.03, lines.v(0), "%s", title);
  if (changed) {
    set_colour(white);
    text_right(p, 0.97, lines.v(0), was_legend);
  }

  const GearPose* was = original_pose && finite_pose(*original_pose) ? &*original_pose : nullptr;
  const GearPose* now = pose && finite_pose(*pose) ? &*pose : nullptr;
  if (now == nullptr) {
    set_colour(red);
    panel_printf(p, 0.03, lines.v(1), "%s", missing_text);
  }
  const double top = lines.v(now == nullptr ? 2 : 1) - lines.pitch * 0.2;
  Fit fit;
  if (!fit_poses(p, {changed ? was : nullptr, now}, 0.04, 0.96, 0.06, top, fit)) return;

  // The line of stroke, through the axle.
  set_colour(blue);
  set_line_style(dotted_line, 1, norm_width);
  panel_move_to(p, 0.02, fit.v(0));
  panel_line_to(p, 0.98, fit.v(0));
  set_line_style(solid_line, 1, norm_width);

  if (changed && was != nullptr) draw_pose(p, fit, *was, white, white);
  if (now != nullptr) draw_pose(p, fit, *now, blue, red);
}

}  // namespace

void draw_gear_picture(Panel& p, double setting_rad, const std::optional<GearPose>& original_pose,
                       const std::optional<GearPose>& pose, bool changed) {
  char title[panel_text_buffer];
  std::snprintf(title, sizeof title, picture_title, degrees_from_radians(setting_rad));
  draw_poses(p, {0.02, 0.19, 0.36, 0.25}, title, original_pose, pose, changed, locked_text);
}

void draw_gear_pose(Panel& p, const PanelPlace& at, const char* title, const std::optional<GearPose>& pose,
                    const char* missing_text) {
  draw_poses(p, at, title, std::nullopt, pose, false, missing_text);
}
