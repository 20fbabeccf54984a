/*
 * Turns computed notching rows and one setting's motion table into strings, either CSV or an
 * aligned plain-text table, and computes no gear figures itself. The CSV writers build each record
 * from a first field and then add_field calls, while the text table pads every figure to a fixed
 * width so that it falls under its heading. Both formats go through number for their
 * floating-point figures and differ in how they show a missing one: an empty field in CSV, a dash
 * in the table. The order in which fields are appended has to stay in step with the headers, as
 * nothing checks one against the other.
 */
#include "analysis/notching_report.h"
#include "model/core/angles.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace {

constexpr const char* csv_line_end = "\r\n";

// However many digits the figure takes: a fixed-point figure of a gear
// typed at an absurd size would otherwise lose its last digits and read as
// another number.
std::string number(double value, const char* format = "%.9g") {
  // 64 characters hold ordinary figures; 1e70 under %.3f needs 75, so snprintf returns 75 and the
  // text is formatted again at full size.
  char text[64];
  const int n = std::snprintf(text, sizeof text, format, value);
  if (n >= 0 && static_cast<size_t>(n) < sizeof text) return text;
  std::string wide(static_cast<size_t>(n > 0 ? n : 0), '\0');
  // The size passed counts the terminating null, which lands on the string's own terminator; a
  // negative n leaves an empty string.
  std::snprintf(wide.data(), wide.size() + 1, format, value);
  return wide;
}

// The comma goes in front, so a record's first field must be written without this call. The field
// is not quoted here; free text must pass through csv_field first.
void add_field(std::string& line, const std::string& field) {
  line += ',';
  line += field;
}

std::string optional_number(const std::optional<double>& value) { return value ? number(*value) : ""; }

// Indexed by joint number, so the order must follow the columns of joint_x and joint_y. A null
// entry makes motion_csv skip that joint in the header and in every record alike.
constexpr std::array<const char*, joint_count> joint_names{
    "axle",        "top_ecc",    "bottom_ecc",  "top_pin",          "bottom_pin",
    "lifting_pin", "arm_pin",    "link_centre", "lift_line_centre", "lift_line_mid",
    "die",         "weighshaft", nullptr,       "crank_pin",        "crosshead"};

// Aligns to the right. Text as wide as the column or wider is added whole with no space before it,
// so an oversized figure shifts the row but loses no digits.
void append_padded(std::string& line, const std::string& text, int width) {
  if (static_cast<int>(text.size()) < width) line.append(static_cast<size_t>(width) - text.size(), ' ');
  line += text;
}

// The width of one cylinder end's columns: four percentages of 8, three
// lengths of 9.
constexpr int end_width = 4 * 8 + 3 * 9;

// A label centred in dashes over a group of columns.
std::string group_heading(const std::string& label, int width) {
  // An odd dash goes to the right: the 56-character head-end label in a width of 59 gets one dash
  // before it and two after. A label wider than the group gets none.
  const int dashes = std::max(0, width - static_cast<int>(label.size()));
  return std::string(static_cast<size_t>(dashes / 2), '-') + label +
         std::string(static_cast<size_t>(dashes - dashes / 2), '-');
}

std::string figure(const std::optional<double>& value, const char* format) {
  return value ? number(*value, format) : "-";
}

// A value of 3.2 at -15 degrees with two decimals and the unit " %" reads "3.20 % at -15.0 deg".
std::string at_setting(const std::optional<FigureAtSetting>& f, const char* format, const char* unit) {
  if (!f) return "-";
  return number(f->value, format) + unit + " at " + number(f->angle_deg, "%.1f") + " deg";
}

}  // namespace

// Each name says what the column holds and in what: _pct a percentage of
// the stroke, _deg degrees, _engine_unit a length in the unit the engine's
// dimensions were typed in (the record does not say which).
const char* const notching_csv_header =
    "setting_deg,direction,assembled,lock_crank_deg,lock_reason,"
    "head_cut_off_pct,head_release_pct,head_compression_pct,head_admission_pct,head_lead_engine_unit,"
    "head_port_opening_engine_unit,head_over_travel_engine_unit,"
    "crank_cut_off_pct,crank_release_pct,crank_compression_pct,crank_admission_pct,crank_lead_engine_unit,"
    "crank_port_opening_engine_unit,crank_over_travel_engine_unit,"
    "die_slip_engine_unit,link_angle_min_deg,link_angle_max_deg,valve_travel_engine_unit,die_deflection_"
    "engine_unit";

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // Without the doubling a reader would take an inner quote as the end of the field.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string notching_csv(std::span<const NotchingRow> rows) {
  std::string out = notching_csv_header;
  out += csv_line_end;
  for (const NotchingRow& r : rows) {
    std::string line = number(r.setting.angle_deg);
    add_field(line, std::to_string(r.direction));
    if (!r.assembled()) {
      add_field(line, "no");
      add_field(line, std::to_string(r.lock->crank_angle_deg));
      add_field(line, csv_field(assembly_fault_text(r.lock->fault)));
      // Each comma opens one empty field: with seven figures an end that is 2 * 7 + 5 = 19, which
      // with the five fields already written makes the header's 24 columns.
      line.append(2 * end_figure_count + 5, ',');  // the figures are not computed
    } else {
      add_field(line, "yes");
      // The two lock fields stay empty but present, or every later figure would slide two columns
      // to the left.
      add_field(line, "");
      add_field(line, "");
      // Head end before crank end, and within each the order of end_figures, as the header names
      // them.
      for (bool head : {true, false})
        for (const std::optional<double>& f : end_figures(r.events, head))
          add_field(line, optional_number(f));
      add_field(line, optional_number(r.die_slip));
      add_field(line, number(degrees_from_radians(r.link_angle_min)));
      add_field(line, number(degrees_from_radians(r.link_angle_max)));
      add_field(line, number(r.valve_travel));
      add_field(line, number(r.die_deflection));
    }
    out += line;
    out += csv_line_end;
  }
  return out;
}

// The widths in the headings and in the rows are separate literals that must change together; both
// add up to 165 characters.
std::string notching_text(std::span<const NotchingRow> rows, const FiguresOfMerit& merit) {
  // Widths: setting 8; each end end_width, the crank end 2 further to the
  // right; the die slip 11, the link angles 8 each, the valve travel 10.
  std::string out;
  out += "        ";
  out += group_heading(" head end: % of stroke, lead, port opening, over-travel ", end_width);
  out += "  ";
  out += group_heading(" crank end: % of stroke, lead, port opening, over-travel ", end_width);
  out += "        Die  -- Link deg --     Valve\n";
  out += " Setting";
  // The crank end's first column is 10 wide instead of 8, matching the two spaces between the
  // group headings above.
  for (int end = 0; end < 2; ++end)
    for (const auto& [name, width] : {std::pair{"Cut-off", 8}, std::pair{"Exh.", 8}, std::pair{"Comp.", 8},
                                      std::pair{"Adm.", 8}, std::pair{"Lead", 9}, std::pair{"Open", 9},
                                      std::pair{"Over", 9}})
      append_padded(out, name, width + (end == 1 && std::string(name) == "Cut-off" ? 2 : 0));
  append_padded(out, "slip", 11);
  append_padded(out, "min", 8);
  append_padded(out, "max", 8);
  append_padded(out, "travel", 10);
  out += "\n";

  for (const NotchingRow& r : rows) {
    std::string line;
    append_padded(line, number(r.setting.angle_deg, "%.1f"), 8);
    // A locked row has no figures to align, so one phrase takes the place of all the columns after
    // the setting.
    if (!r.assembled()) {
      line += "   cannot be assembled: it locks at crank angle " + std::to_string(r.lock->crank_angle_deg) +
              " deg (" + assembly_fault_text(r.lock->fault) + ")";
    } else {
      for (bool head : {true, false}) {
        const auto f = end_figures(r.events, head);
        // Relies on the percentages being numbered consecutively from cut-off to admission, and
        // the lengths from lead up to the count.
        for (int k = end_cut_off; k <= end_admission; ++k)
          append_padded(line, figure(f[k], "%.2f"), 8 + (!head && k == end_cut_off ? 2 : 0));
        for (int k = end_lead; k < end_figure_count; ++k) append_padded(line, figure(f[k], "%.3f"), 9);
      }
      append_padded(line, figure(r.die_slip, "%.3f"), 11);
      append_padded(line, number(degrees_from_radians(r.link_angle_min), "%.2f"), 8);
      append_padded(line, number(degrees_from_radians(r.link_angle_max), "%.2f"), 8);
      append_padded(line, number(r.valve_travel, "%.3f"), 10);
    }
    out += line + "\n";
  }

  out += "\nFigures of merit (settings with cut-off 15 to 75 %: " + std::to_string(merit.working_settings) +
         ")\n";
  out += "  Largest cut-off difference, forward gear  " +
         at_setting(merit.forward_cut_off_difference, "%.2f", " %") + "\n";
  out += "  Largest cut-off difference, back gear     " +
         at_setting(merit.back_cut_off_difference, "%.2f", " %") + "\n";
  out += "  Lead                                      ";
  // The range is taken from the unrounded leads, so it can differ in the last digit from the ends
  // printed: 0.1004 and 0.1206 give "0.100 to 0.121 (range 0.020)".
  if (merit.lead_min && merit.lead_max)
    out += number(merit.lead_min->value, "%.3f") + " to " + number(merit.lead_max->value, "%.3f") +
           " (range " + number(merit.lead_max->value - merit.lead_min->value, "%.3f") + ")\n";
  else
    out += "-\n";
  out +=
      "  Largest die slip                          " + at_setting(merit.largest_die_slip, "%.3f", "") + "\n";
  return out;
}

std::string motion_csv(const MotionTable& motion, double equal_lead_offset) {
  std::string out = "crank_deg,piston,valve";
  for (int j = 0; j < joint_count; ++j) {
    if (joint_names[j] == nullptr) continue;
    add_field(out, std::string(joint_names[j]) + "_x");
    add_field(out, std::string(joint_names[j]) + "_y");
  }
  out += csv_line_end;
  for (int i = 0; i < crank_positions; ++i) {
    out += std::to_string(2 * i);
    add_field(out, number(motion.piston_motion[i]));
    // Expects valve values that still contain the reference. A motion from sweep_notching_setting
    // has had it taken off already and needs an offset of 0 here.
    add_field(out, number(motion.valve_motion[i] - equal_lead_offset));
    for (int j = 0; j < joint_count; ++j) {
      if (joint_names[j] == nullptr) continue;
      add_field(out, number(motion.joint_x[i][j]));
      add_field(out, number(motion.joint_y[i][j]));
    }
    out += csv_line_end;
  }
  return out;
}
