#include "dialogs/pass.h"

#include <algorithm>
#include <cstring>

std::string working_name_text(const Pass& pass) {
  const auto& field = pass.working_name;
  const auto end = std::find(field.begin(), field.end(), '\0');
  return std::string(field.begin(), end == field.end() ? field.end() - 1 : end);
}

void set_working_name(Pass& pass, const std::string& name) {
  auto& field = pass.working_name;
  field.fill('\0');
  std::memcpy(field.data(), name.data(), std::min(name.size(), field.size() - 1));
}

void name_record_from_working_name(Pass& pass) {
  // The name and its terminator only: the bytes after it mean nothing but
  // stay as they stand, so a name kept by Enter alone leaves the record as
  // it was stored, byte for byte.
  const std::string name = working_name_text(pass);
  std::memcpy(pass.record.name.data(), name.c_str(), name.size() + 1);
}
