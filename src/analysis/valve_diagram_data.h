// What the valve diagrams of one lifting-arm setting show, read off that
// setting's own sweep (made as the notching table makes its rows: from
// mid-gear, the pass's valve reference kept), never off a harmonic
// approximation of it:
//
//   the polar diagram   the valve's distance from mid position plotted along
//                       the crank's direction at each crank angle, in the
//                       manner of Zeuner's diagram; its crossings of the
//                       steam-lap and exhaust-lap circles are the events
//   the valve ellipse   valve displacement against piston displacement
//   the port openings   how far each end's port is open to steam at each
//                       crank angle, from 0 to the port's width
//
// The events are the notching table's own: the same crossings between the
// same two table positions (valve_events.h's find_valve_crossings), the
// piston read off them by valve_events, the crank angle read off them here
// by the same linear interpolation in the valve displacement. Signs are
// valve_events.h's: w = admission x valve opens the head port to steam
// while w > L and the crank port while w < -L.
//
// Crank angles are the table's: position i at 2i degrees, counted the way
// the crank turns (results.txt's "Crank(deg.)"). Directions in the model
// plane (x along the line of stroke towards the cylinder, y upwards) are in
// degrees anticlockwise from +x, read off the crank pin's place in the
// sweep, so the head-end dead centre lies along +x (the crank pin towards
// the cylinder) and the crank-end one along -x whichever way the crank
// turns. Lengths are in the engine's unit.
//
// Nothing here draws, reads keys or touches program-wide state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/notching_table.h"
#include "analysis/valve_events.h"
#include "model/core/model_core.h"

// One event where the polar diagram's curve crosses a lap circle.
struct PolarCrossing {
  double crank_deg = 0;  // 2 (i + f): f the valve's share of the way from position i to i + 1
  double radius = 0;     // the lap circle's: |L| or |E|
  double ray_deg = 0;    // the crank's direction in the model plane there
};

// The valve motion's first harmonic over the revolution: what an eccentric
// of that throw (the half travel) set at that angle of advance would give
// by itself, drawn faintly beside the real motion. In the polar diagram it
// is a circle through the centre for each end, the head end's with its
// diameter along diameter_ray_deg, the crank end's opposite.
struct HarmonicCircle {
  double half_travel = 0;
  double advance_deg = 0;       // 90 less the crank angle from the head-end dead centre to the largest w
  double diameter_ray_deg = 0;  // in the model plane
};

struct ValveDiagram {
  NotchingSetting setting;
  int16_t direction = 1;  // the crank's, as the notching table chooses it
  std::optional<NotchingLock> lock;  // set: nothing below is computed

  // The notching table's figures for this setting, exactly.
  ValveEventFigures events;
  // The gear's own figures the diagrams are drawn against.
  int16_t admission = 1;
  double steam_lap = 0, exhaust_lap = 0, port_width = 0, crank_radius = 0;

  // Per position 0..180 (entry 180 repeats 0, the cycle closed): the valve
  // less the reference (as results.txt has it), the piston, the crank's
  // direction in the model plane.
  std::array<double, crank_positions + 1> valve{};
  std::array<double, crank_positions + 1> piston{};
  std::array<double, crank_positions + 1> ray_deg{};
  // +1: the crank turns anticlockwise in the model plane, -1 clockwise.
  int turn = 1;
  std::optional<DeadCentres> dead_centres;

  // The events of valve_events' slots (head_compression ...), each where
  // its crossing occurs; the percentages of stroke are events.percent.
  std::array<std::optional<PolarCrossing>, event_slot_count> crossings{};

  // Known for an admission of +1 or -1 and a port width that is a positive
  // number: the port open to steam at each position, 0 to the port width.
  bool openings_known = false;
  std::array<double, crank_positions + 1> head_opening{};
  std::array<double, crank_positions + 1> crank_opening{};

  std::optional<HarmonicCircle> harmonic;

  bool assembled() const { return !lock; }
  // Where the polar diagram's curve stands at position i: |valve| along the
  // crank's direction.
  double polar_x(int i) const;
  double polar_y(int i) const;
};

// The diagrams of a whole revolution already solved: motion holds a sweep's
// 180 positions and entry 180 (the valve less the reference), gear is the
// gear it was solved for (rocker type 0 read as 1, as the sweep gives it
// back).
ValveDiagram valve_diagram_of(const GearModel& gear, const MotionTable& motion);

// One setting swept as the notching table sweeps it (work holds the sweep
// afterwards), and its diagrams; a setting that locks gives the lock alone.
ValveDiagram compute_valve_diagram(const NotchingInput& input, const NotchingSetting& setting, SweepResult& work);

// One diagram per setting, in order (diagrams is resized to match).
void compute_valve_diagrams(const NotchingInput& input, std::span<const NotchingSetting> settings,
                            std::vector<ValveDiagram>& diagrams);

// The largest |valve| of the diagrams that assemble, and their largest
// piston excursion: the extents a common scale must hold (0 when none).
struct DiagramExtents {
  double valve = 0;
  double piston = 0;
  double opening = 0;  // the largest port opening to steam, at most the port width
};
DiagramExtents diagram_extents(std::span<const ValveDiagram> diagrams);
