/*
 * Hands the arguments to linkwright_main, whose result becomes the exit status.
 */
#include "flow/command_line.h"

int main(int argc, char** argv) { return linkwright_main(argc, argv); }
