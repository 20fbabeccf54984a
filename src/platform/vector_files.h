// Vector pictures of the screen as files: the SVG of a display list
// (graphics/display_list.h), or a PDF of one page per list. Each file goes
// through the program's file seam (file_access.h): written anew beside its
// name, flushed, checked and only then renamed over it, so a file standing
// under the name is replaced only whole, and a failure (an unwritable
// folder, a full disk) leaves it as it was.
#pragma once

#include <span>
#include <string>

#include "graphics/display_list.h"
#include "graphics/vector_output.h"

// Each gives an empty string when the file stands written, else why not, as
// a sentence part such as "cannot make the file: Permission denied".
std::string write_svg_file(const std::string& path, const DisplayList& list);
std::string write_pdf_file(const std::string& path, std::span<const DisplayList> pages, PageLayout layout,
                           const PdfInfo& info = {});

// The first name "<stem>-0001.<extension>", "<stem>-0002.<extension>", ...
// up to 9999 that nothing in the current folder has yet; empty when every
// one is taken.
std::string first_unused_name(const std::string& stem, const std::string& extension);
