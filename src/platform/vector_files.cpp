// Vector pictures as files (see vector_files.h).
#include "platform/vector_files.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/file_access.h"

namespace {

// An empty result means success; otherwise it is the message for the user, which both writers
// below hand on unchanged.
std::string write_whole(const std::string& path, const std::string& bytes) {
  const file_access::ReplaceResult r = file_access::replace_file(path, bytes);
  const char* what = nullptr;
  switch (r.stage) {
    case file_access::ReplaceStage::done: return {};
    case file_access::ReplaceStage::folder_sync: return {};  // the file stands under its name
    case file_access::ReplaceStage::create: what = "cannot make the file"; break;
    case file_access::ReplaceStage::source: what = "cannot make its contents"; break;
    case file_access::ReplaceStage::write:
    case file_access::ReplaceStage::check: what = "cannot write the file"; break;
    case file_access::ReplaceStage::rename: what = "cannot put the file in place"; break;
  }
  // The stage gives the first half and the error number the second, as in "cannot write the file:
  // No space left on device".
  return std::string(what) + ": " + std::strerror(r.error);
}

}  // namespace

std::string write_svg_file(const std::string& path, const DisplayList& list) {
  const std::string svg = svg_of_drawing(list);
  // Checked before the path is touched, so a file already standing there survives an empty
  // drawing.
  if (svg.empty()) return "the screen has no picture to write";
  return write_whole(path, svg);
}

std::string write_pdf_file(const std::string& path, std::span<const DisplayList> pages, PageLayout layout,
                           const PdfInfo& info) {
  // Asked first, so that a build without cairo is named as the cause rather than a failed drawing.
  if (!vector_pdf_available()) return "this build of the program writes no PDF (it has no cairo)";
  const std::string pdf = pdf_of_drawings(pages, layout, info);
  if (pdf.empty()) return "the pages could not be drawn as a PDF";
  return write_whole(path, pdf);
}

// With linkwright-0001.svg taken, "linkwright" and "svg" give linkwright-0002.svg. Gaps in the
// numbering are filled first, and an empty string means that all 9999 names are taken.
std::string first_unused_name(const std::string& stem, const std::string& extension) {
  for (int n = 1; n <= 9999; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d", n);
    const std::string name = stem + "-" + number + "." + extension;
    // lstat does not follow links, so even a dangling symbolic link counts as a used name.
    struct stat info{};
    // A name that cannot be looked at is tried: writing to it tells why.
    if (lstat(name.c_str(), &info) != 0) return name;
  }
  return {};
}
