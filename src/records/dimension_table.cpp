#include "records/dimension_table.h"

// Several labels end in blanks: they are padded so that the values line up
// where the labels are shown in a column.
const std::array<const char*, dimension_count> dimension_labels = {
    " Length of connecting rod",
    " Radius of crank",
    " Length of Eccentric rod",
    " Eccentric throw",
    " Angle of advance (deg)",
    " Ecc.rod pin on exp.link to slot c'line      ",
    " Horizontal dist., crank axle to w'shaft     ",
    " Vertical dist, crank axle to weighshaft    ",
    " Lifting arm radius",
    " Length of hanger, lifting arm to exp.link  ",
    " Distance between ecc.rod pins on exp.link  ",
    " Circumferential disp. of lifting pin        ",
    " Radial displacement of lifting pin         ",
    " Steam lap",
    " Exhaust lap",
    " Port width",
    " 1 for Inside, -1 for Outside Admission",
    " Rocker?, see linkage diagram; else enter 0",
    " Ratio of rocker arms (see linkage diagram) ",
};
