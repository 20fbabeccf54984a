// Opening the graphics screen: the backend makes a display of the size the
// device was given visible, then the device resets its state and clears.
// Its result code is read with graph_result() (graphics/device.h).
#pragma once

void open_graphics();
