// The command line around the program. Without arguments the program runs
// in its window exactly as designed; the options only choose another way of
// showing the screen and delivering keys, and change nothing else.
#include "flow/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "flow/compare_command.h"
#include "flow/main_loop.h"
#include "flow/optimise_command.h"
#include "flow/report_command.h"
#include "panels/screen.h"
#include "platform/backend.h"
#include "graphics/device.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/sdl_window.h"

namespace {

constexpr const char* usage_text =
    "Usage: linkwright [--size WxH]\n"
    "       linkwright --headless [--keys FILE] [--shots DIR] [--size WxH]\n"
    "       linkwright --report NAME [--angles FROM:TO:STEP] [--equal-lead ANGLE] [--csv | --pdf FILE]\n"
    "       linkwright --motion NAME --angle A [--equal-lead ANGLE]\n"
    "       linkwright --compare NAME1 NAME2 [options]\n"
    "       linkwright --optimise NAME --save-as NEWNAME [options]\n"
    "       linkwright --help | --version\n"
    "\n"
    "Linkwright designs the shifting-link valve gear of a steam-engine cylinder.\n"
    "It works in the current folder: lkw_data.dat holds the engines, results.txt\n"
    "the motion of the last sweep, temp.dat the copy made by a deletion.\n"
    "\n"
    "  --headless   run without a window, in virtual time, with keys from --keys\n"
    "  --keys FILE  the keys, one byte per key code ('-', the default, reads\n"
    "               standard input); an extended key is the byte 0 and its scan\n"
    "               code; Enter is byte 13. FILE is a file or a pipe, and the\n"
    "               keys are at most 16 MiB (16777216 bytes) from any source\n"
    "  --shots DIR  write a PNG of the screen at every key wait, at every delay\n"
    "               and once at the end: DIR/0001.png, DIR/0002.png, ...\n"
    "  --shots-format png|svg|pdf  what --shots writes (png unless given)\n"
    "  --size WxH   screen size in pixels (headless default 640x480; the window\n"
    "               otherwise takes the largest multiple of 640x480 that fits)\n"
    "  --report     the notching table of a stored engine on the standard output\n"
    "  --motion     one setting's 180 crank positions as CSV (--report --help\n"
    "               tells the options of both)\n"
    "  --compare    two stored engines side by side: dimensions, notching tables\n"
    "               and figures of merit (--compare --help tells its options)\n"
    "  --optimise   the dimensions that give equal cut-offs at both ends, stored\n"
    "               as a new engine (--optimise --help tells its options)\n"
    "  --help       print this text\n"
    "  --version    print the version\n"
    "\n"
    "Exit status: 0 after Quit, 1 after a failure reported on the console,\n"
    "2 for a bad command line, 3 when the headless keys run out.\n";

constexpr const char* no_display_hint =
    "No display found: run \"linkwright --headless\" to work without a window (see --help).";

constexpr int min_screen_side = 64;
constexpr int max_screen_side = 8192;

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<std::string> keys;   // file name, "-" for standard input
  std::optional<std::string> shots;  // folder
  std::optional<ShotFormat> shots_format;
  int width = 0;                     // 0: not given
  int height = 0;
};

struct Size {
  int width;
  int height;
};

std::optional<int> parse_side(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < min_screen_side || value > max_screen_side) return std::nullopt;
  return value;
}

std::optional<Size> parse_size(std::string_view text) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<int> w = parse_side(text.substr(0, x));
  const std::optional<int> h = parse_side(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return Size{*w, *h};
}

// Parses the arguments; on a mistake writes what was wrong and returns
// nothing.
std::optional<Options> parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::optional<std::string_view> inline_value;
    if (arg.starts_with("--")) {
      const size_t eq = arg.find('=');
      if (eq != std::string_view::npos) {
        inline_value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    const bool takes_value = arg == "--keys" || arg == "--shots" || arg == "--shots-format" || arg == "--size";
    if (inline_value && !takes_value) {
      std::fprintf(stderr, "linkwright: %.*s takes no value\n", static_cast<int>(arg.size()), arg.data());
      return std::nullopt;
    }
    std::string_view value;
    if (takes_value) {
      if (inline_value) {
        value = *inline_value;
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        std::fprintf(stderr, "linkwright: %.*s needs a value\n", static_cast<int>(arg.size()), arg.data());
        return std::nullopt;
      }
      if (value.empty()) {
        std::fprintf(stderr, "linkwright: %.*s needs a value\n", static_cast<int>(arg.size()), arg.data());
        return std::nullopt;
      }
    }

    if (arg == "--help") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--keys") {
      o.keys = std::string(value);
    } else if (arg == "--shots") {
      o.shots = std::string(value);
    } else if (arg == "--shots-format") {
      if (value == "png" || value == "svg" || value == "pdf") {
        o.shots_format = value == "png" ? ShotFormat::png : value == "svg" ? ShotFormat::svg : ShotFormat::pdf;
      } else {
        std::fprintf(stderr, "linkwright: --shots-format wants png, svg or pdf, not '%.*s'\n",
                     static_cast<int>(value.size()), value.data());
        return std::nullopt;
      }
    } else if (arg == "--size") {
      const std::optional<Size> size = parse_size(value);
      if (!size) {
        std::fprintf(stderr, "linkwright: --size wants WIDTHxHEIGHT, each from %d to %d pixels, not '%.*s'\n",
                     min_screen_side, max_screen_side, static_cast<int>(value.size()), value.data());
        return std::nullopt;
      }
      o.width = size->width;
      o.height = size->height;
    } else {
      std::fprintf(stderr, "linkwright: unknown argument '%.*s'\n", static_cast<int>(arg.size()), arg.data());
      return std::nullopt;
    }
  }
  if (!o.headless && (o.keys || o.shots || o.shots_format)) {
    std::fprintf(stderr, "linkwright: --keys and --shots go with --headless\n");
    return std::nullopt;
  }
  if (o.shots_format && !o.shots) {
    std::fprintf(stderr, "linkwright: --shots-format goes with --shots\n");
    return std::nullopt;
  }
  return o;
}

// More keys than any script needs: a source that gives more (such as
// /dev/zero, which never ends) is refused rather than read until memory
// runs out.
constexpr size_t max_keys_bytes = 16u << 20;

const char* kind_of_file(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

void report_too_many_keys(const std::string& what) {
  std::fprintf(stderr, "linkwright: %s holds more keys than the %zu bytes (16 MiB) a headless run takes\n",
               what.c_str(), max_keys_bytes);
}

// All the key codes, read before the program starts: the headless run is a
// script, not a conversation. A named source must be a regular file or a
// pipe; from any source at most max_keys_bytes are taken.
std::optional<std::string> read_keys(const std::string& source) {
  const bool from_stdin = source == "-";
  const std::string what = from_stdin ? std::string("standard input") : "the keys file '" + source + "'";
  int fd = STDIN_FILENO;
  if (!from_stdin) {
    // A folder or a device is refused before it is opened: opening a pipe
    // waits for its writer, which is what a pipe is for.
    struct stat info{};
    if (stat(source.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
      std::fprintf(stderr, "linkwright: %s is %s, not a file or a pipe\n", what.c_str(), kind_of_file(info.st_mode));
      return std::nullopt;
    }
    fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr, "linkwright: cannot read keys file '%s': %s\n", source.c_str(), std::strerror(errno));
      return std::nullopt;
    }
  }
  // Looked at again once open, in case the name changed hands meanwhile.
  // Standard input may be anything readable but a folder (a terminal, say);
  // the limit below keeps an endless one out.
  struct stat info{};
  const bool opened_ok = fstat(fd, &info) != 0 || S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) ||
                         (from_stdin && !S_ISDIR(info.st_mode));
  if (!opened_ok) {
    std::fprintf(stderr, "linkwright: %s is %s, not a file or a pipe\n", what.c_str(), kind_of_file(info.st_mode));
    if (!from_stdin) close(fd);
    return std::nullopt;
  }
  if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > max_keys_bytes) {
    report_too_many_keys(what);
    if (!from_stdin) close(fd);
    return std::nullopt;
  }

  std::string keys;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::fprintf(stderr, "linkwright: cannot read %s: %s\n", from_stdin ? "keys from standard input" : what.c_str(),
                   std::strerror(errno));
      if (!from_stdin) close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    keys.append(buffer, static_cast<size_t>(n));
    if (keys.size() > max_keys_bytes) {
      report_too_many_keys(what);
      if (!from_stdin) close(fd);
      return std::nullopt;
    }
  }
  if (!from_stdin) close(fd);
  return keys;
}

bool make_shots_folder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "linkwright: cannot make the folder '%s' for --shots: %s\n", dir.c_str(),
                 ec ? ec.message().c_str() : "not a folder");
    return false;
  }
  return true;
}

// Runs the program and turns every way of ending it into an exit status.
// In a window, a last console message (such as "Close Window", or why the
// program stopped) stays on the screen until a key or the close button, as
// it would stay on a console; the status is the program's own either way.
int run_to_status(HeadlessBackend* headless, bool in_window) {
  const int status = run_program_to_status();
  // The last screen as the user left it, then back to text mode.
  if (headless != nullptr) headless->write_shot();
  if (in_window) hold_unseen_console();
  if (graphics_open()) close_graphics();
  return status;
}

}  // namespace

int linkwright_main(int argc, char** argv) {
  // The reports and the optimiser print and end; they open no screen and
  // read no keys.
  if (is_optimise_command(argc, argv)) {
    const int status = run_optimise_command(argc, argv);
    std::fflush(nullptr);
    return status;
  }
  if (is_compare_command(argc, argv)) {
    const int status = run_compare_command(argc, argv);
    std::fflush(nullptr);
    return status;
  }
  if (is_report_command(argc, argv)) {
    const int status = run_report_command(argc, argv);
    std::fflush(nullptr);
    return status;
  }
  const std::optional<Options> parsed = parse_options(argc, argv);
  if (!parsed) {
    std::fputs(usage_text, stderr);
    std::fflush(nullptr);
    return 2;
  }
  const Options& o = *parsed;
  if (o.help) {
    std::fputs(usage_text, stdout);
    std::fflush(nullptr);
    return 0;
  }
  if (o.version) {
    std::printf("%s\n", program_version);
    std::fflush(nullptr);
    return 0;
  }

  int status;
  if (o.headless) {
    const std::optional<std::string> keys = read_keys(o.keys.value_or("-"));
    if (!keys || (o.shots && !make_shots_folder(*o.shots))) {
      std::fflush(nullptr);
      return 2;
    }
    if (o.width > 0) set_screen_size(o.width, o.height);
    HeadlessBackend& headless =
        use_headless(HeadlessOptions{*keys, o.shots.value_or(""), o.shots_format.value_or(ShotFormat::png)});
    status = run_to_status(&headless, false);
  } else {
    std::unique_ptr<Backend> window = make_sdl_backend();
    const bool in_window = window != nullptr;
    if (in_window) {
      const WindowSize best = best_screen_size();
      if (o.width > 0) {
        set_screen_size(o.width, o.height);
      } else {
        set_screen_size(best.width, best.height);
      }
      install_backend(std::move(window));
    } else {
      // No display: the graphics start-up reports its failure as on any
      // machine without a screen, with a pointer to the headless mode, and
      // takes its one key from the terminal.
      set_graphics_failure_hint(no_display_hint);
      install_backend(make_terminal_key_backend());
    }
    status = run_to_status(nullptr, in_window);
  }
  std::fflush(nullptr);
  return status;
}
