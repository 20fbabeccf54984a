#include "records/answer_readers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace {

constexpr const char* invalid_answer_text = "Not a valid answer  please re-enter\n";

// The characters of a line the number prompts take in one read (a longer
// line leaves the rest for the next read), and those of the text prompt.
constexpr int number_line_chars = 8;
constexpr int text_line_chars = 28;

// The next ordinary key in upper case; an extended key (0 and its second
// code) is swallowed whole, so its second code is never taken for a letter.
int read_plain_key_upper() {
  for (;;) {
    const int key = read_ordinary_key();
    if (key < 0 || key > UCHAR_MAX) continue;
    return std::toupper(key);
  }
}

// Only characters equal to the upper-cased key count, so small letters in
// the answer set can never be chosen.
bool is_answer(int upper, const char* answers) {
  if (answers == nullptr || upper == 0) return false;
  for (const char* a = answers; *a != '\0'; ++a)
    if (static_cast<unsigned char>(*a) == upper) return true;
  return false;
}

char read_key_answer(const char* answers, bool complain) {
  for (;;) {
    const int upper = read_plain_key_upper();
    if (is_answer(upper, answers)) return static_cast<char>(upper);
    if (complain) console_printf("%s", invalid_answer_text);
  }
}

// One line of at most max_chars characters (the line feed counts among
// them when it fits); false at the end of input.
bool read_limited_line(char* buffer, int max_chars, std::FILE* in) {
  return std::fgets(buffer, max_chars + 1, in) != nullptr;
}

}  // namespace

char read_choice_key(const char* answers) { return read_key_answer(answers, false); }

char read_valid_answer(const char* answers) { return read_key_answer(answers, true); }

int read_line_first_char(std::FILE* in) {
  const int first = std::fgetc(in);
  if (first == EOF) return 0;
  int c = first;
  while (c != '\n' && c != EOF) c = std::fgetc(in);
  return first;
}

char read_valid_answer_line(const char* answers, std::FILE* in) {
  for (;;) {
    const int first = read_line_first_char(in);
    const int upper = first > 0 && first <= UCHAR_MAX ? std::toupper(first) : 0;
    if (is_answer(upper, answers)) return static_cast<char>(upper);
    console_printf("%s", invalid_answer_text);
    // No further line can come after the end of input: asking again would
    // never end, so there is no answer.
    if (first == 0 && std::feof(in)) return 0;
  }
}

void prompt_default_int(int16_t& value, std::FILE* in) {
  char line[number_line_chars + 1];
  for (;;) {
    console_printf("(default = %d )\n  ", value);
    if (!read_limited_line(line, number_line_chars, in) || line[0] == '\n') return;
    char* end = nullptr;
    const long number = std::strtol(line, &end, 10);
    if (end == line) continue;
    // A number beyond the 16-bit range keeps the nearest value it can hold.
    value = static_cast<int16_t>(std::clamp<long>(number, INT16_MIN, INT16_MAX));
    return;
  }
}

void prompt_default_double(double& value, std::FILE* in) {
  char line[number_line_chars + 1];
  for (;;) {
    console_printf(" ( default  = %f )\n  ", value);
    if (!read_limited_line(line, number_line_chars, in) || line[0] == '\n') return;
    char* end = nullptr;
    const double number = std::strtod(line, &end);
    if (end == line || !std::isfinite(number)) continue;
    value = number;
    return;
  }
}

void prompt_default_float(float& value, std::FILE* in) {
  char line[number_line_chars + 1];
  for (;;) {
    console_printf(" ( default  = %f )\n  ", static_cast<double>(value));
    if (!read_limited_line(line, number_line_chars, in) || line[0] == '\n') return;
    char* end = nullptr;
    const float number = std::strtof(line, &end);
    if (end == line || !std::isfinite(number)) continue;
    value = number;
    return;
  }
}

void prompt_default_text(char* text, size_t size, std::FILE* in) {
  if (text == nullptr || size == 0) return;
  console_printf(" ( default  = %.*s )\n  ", static_cast<int>(strnlen(text, size)), text);
  char line[text_line_chars + 1];
  if (!read_limited_line(line, text_line_chars, in) || line[0] == '\n') return;
  size_t length = std::strcspn(line, "\n");
  if (length > size - 1) length = size - 1;
  std::memcpy(text, line, length);
  text[length] = '\0';
}
