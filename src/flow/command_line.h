// The command line: no arguments runs the window; --headless runs with keys
// from a file, virtual time and optional snapshots. Returns the exit status.
#pragma once

int linkwright_main(int argc, char** argv);
