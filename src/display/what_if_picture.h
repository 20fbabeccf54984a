// The what-if screen's small drawing of the gear.
#pragma once

#include <optional>

#include "analysis/gear_trial.h"
#include "display/panel_place.h"
#include "panels/panel.h"

// The gear at the pass's setting (setting_rad from mid-gear), crank
// position 0, in the picture panel: when changed, the gear as it was
// (original_pose) in white, the changed gear (pose) over it. A pose that is
// missing is a gear that cannot be brought there: said in words.
void draw_gear_picture(Panel& picture_panel, double setting_rad, const std::optional<GearPose>& original_pose,
                       const std::optional<GearPose>& pose, bool changed);

// A gear drawn to scale the same way in a panel at its place, under a
// title: the pose in blue (crank and rod in red), or the words given when
// it is missing. The printed report draws the gear at its settings so.
void draw_gear_pose(Panel& picture_panel, const PanelPlace& at, const char* title, const std::optional<GearPose>& pose,
                    const char* missing_text);
