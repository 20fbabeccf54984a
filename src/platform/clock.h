// Fixed waits. In the window the wait keeps the window responsive; headless,
// time is virtual: the wait returns at once and is recorded.
#pragma once

void delay(int milliseconds);
