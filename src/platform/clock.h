// Fixed waits. In the window the wait keeps the window responsive; headless,
// time is virtual: the wait returns at once and is recorded.
#pragma once

void delay(int milliseconds);

// Whether time is virtual (headless). A computation that shows its
// progress while it runs paces that by its own work when it is, so a run
// gives the same screens every time.
bool time_is_virtual();
