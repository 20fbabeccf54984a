// Drawing the valve diagrams: the polar diagram, the valve ellipses, the
// port openings and the table of the events' crank angles, each in a panel
// placed where the caller says, for the diagrams screen and for the
// printed report alike; and the diagrams screen as a whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "analysis/valve_diagram_data.h"
#include "display/diagrams_screen.h"
#include "display/panel_place.h"
#include "panels/panel.h"

// The settings drawn: one diagram and one colour each (as many colours as
// diagrams), the picked one's events labelled; the harmonic circles of the
// picked one faintly when harmonic.
struct DiagramCurves {
  std::span<const ValveDiagram> diagrams;
  std::span<const int16_t> colours;
  std::optional<size_t> picked;
  bool harmonic = true;
};

// The valve's distance from mid position along the crank's direction, with
// the steam-lap and exhaust-lap circles, the line of stroke with both dead
// centres, and the picked setting's eight events marked where its curve
// crosses the circles, each labelled with its crank angle and % of stroke.
// Lengths on one scale across and up, so circles stay round.
void draw_polar_diagram(Panel& p, const PanelPlace& at, const DiagramCurves& c);
// Valve displacement against piston displacement, each setting in its
// colour with a legend, the laps and the port fully open marked.
void draw_valve_ellipses(Panel& p, const PanelPlace& at, const DiagramCurves& c);
// Each end's port opening to steam against the crank angle, the head end
// above the crank end, the port width marked as the limit.
void draw_port_openings(Panel& p, const PanelPlace& at, const DiagramCurves& c);
// The crank angles of the events of every setting, a row each in its
// colour, the picked one marked.
void draw_event_angles(Panel& p, const PanelPlace& at, const DiagramCurves& c);

// The whole screen, on light grey.
void draw_diagrams_screen(DiagramsScreen& screen);
