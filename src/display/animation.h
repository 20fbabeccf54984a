// The gear turning on the screen one crank position per key; M or m leaves.
//
// Promises:
// - The first frame (position 1) is drawn before any key is read; positions
//   run 1..179 and start again at 1, the valve diagram reset after 179.
// - Each frame redraws only what changes: the linkage of the last frame is
//   erased by drawing it again in the linkage panel's fill colour.
// - Everything shown comes from the motion table; nothing is solved here.
// - An admission other than +1 or -1 leaves the port panel and valve undrawn.
#pragma once

#include <array>

#include "display/motion_graphs.h"
#include "model/pass_solution.h"
#include "records/engine_record.h"
#include "panels/panel.h"

// A joint as drawn, in linkage_panel coordinates.
struct PanelPoint {
  double u = 0;
  double v = 0;
};

// The linkage of one frame, kept so the next frame can erase it.
struct LinkagePicture {
  PanelPoint top_ecc, bottom_ecc, top_pin, bottom_pin, lifting_pin, arm_pin, weighshaft, crank_pin,
      crosshead;
  double die_u = 0;
};

struct AnimationState {
  Panel graph_panel;
  ValveDiagramLayout graph;  // the summary's scales, which the curve grows on
  Panel port_panel;
  Panel linkage_panel;
  Panel readout_panel;
  Panel key_help_panel;
  Panel engine_line_panel;
  double valve_face_width = 0;  // port-panel units
  bool has_previous = false;    // false until the first frame is drawn
  LinkagePicture previous;
};

// The animation shows the pass's motion table and moves its crank_index,
// the position shown; it changes nothing else of the pass.

// Set-up: the graph frame (which sets the background colour light grey),
// the ports for the engine's admission, the linkage panel; crank_index = 1.
AnimationState start_animation(const EngineRecord& engine, PassSolution& pass);
// Draws the frame of position crank_index (graph segment, read-outs, valve,
// line of stroke, erase and linkage) and advances crank_index, resetting
// the graph after position 179. Reads no key.
void draw_animation_frame(const EngineRecord& engine, PassSolution& pass, AnimationState& state);

// Menu entry 1: the set-up, then a frame per key until M or m, which
// clears the screen.
void run_animation(const EngineRecord& engine, PassSolution& pass);
