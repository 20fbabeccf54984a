// The one-key answer readers with scripted keys, and the line readers and
// prompts on a text stream.
#include "records/answer_readers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/console.h"
#include "support/test_support.h"

namespace {

using test_support::run_to_end;
using test_support::start_headless;

constexpr const char* invalid = "Not a valid answer  please re-enter\n";

// The joined text is compared with the whole transcript, so the number of times is also the number
// of prompts or complaints expected.
std::string repeat(const char* text, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += text;
  return s;
}

// One call of a reader. The label becomes part of the test's name, so GoogleTest needs it unique
// and made of letters, digits and underscores only.
struct KeyCase {
  const char* label;
  bool complain;        // read_valid_answer, else read_choice_key
  const char* answers;
  std::string keys;     // one byte one key code; 0 then a scan code is an extended key
  char result;
  std::string console;  // what the reader wrote
  size_t keys_left;     // keys not taken
};

class KeyReaders : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyReaders, AcceptOnlyTheCapitalsOfTheAnswerSet) {
  const KeyCase c = GetParam();
  HeadlessBackend& h = start_headless(c.keys);
  const char got = c.complain ? read_valid_answer(c.answers) : read_choice_key(c.answers);
  EXPECT_EQ(got, c.result);
  EXPECT_EQ(console_transcript(), c.console);
  EXPECT_EQ(h.keys_left(), c.keys_left);
}

// Keys are compared as capitals, so x and a against "AD" give one complaint and then 'A'. The
// extended keys carry scan codes that are themselves answers: in 0 Y 0 n y, taking the first Y
// would leave three keys, while skipping both pairs leaves none. Their literals need an explicit
// length because of the zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyReaders,
    ::testing::Values(
        KeyCase{"choice_small_yes", false, "YyNn", "y", 'Y', "", 0},
        KeyCase{"choice_capital_no", false, "YyNn", "N", 'N', "", 0},
        KeyCase{"choice_ignores_others_silently", false, "YyNn", "abc1\rn", 'N', "", 0},
        KeyCase{"choice_stops_at_first_answer", false, "YyNn", "qYn", 'Y', "", 1},
        KeyCase{"choice_ignores_extended_keys_whole", false, "YyNn", std::string("\0Y\0n", 4) + "y", 'Y', "", 0},
        KeyCase{"valid_complains_then_accepts", true, "AD", "xa", 'A', invalid, 0},
        KeyCase{"valid_each_wrong_key", true, "yYnN", "q1N", 'N', repeat(invalid, 2), 0},
        KeyCase{"valid_choice_of_three", true, "SDC", "c", 'C', "", 0},
        KeyCase{"valid_extended_key_without_message", true, "SDC", std::string("\0S", 2) + "d", 'D', "", 0},
        KeyCase{"valid_digits_match_as_typed", true, "12", "31", '1', invalid, 0}),
    [](const auto& test_info) { return std::string(test_info.param.label); });

// A pressed y is raised to Y before the search, and Y is not in "yn", so a set of small letters
// alone cannot be answered.
TEST(KeyReadersNoAnswer, SmallLettersOnlyAcceptNothing) {
  start_headless("yYnN");
  EXPECT_EQ(run_to_end([] { read_choice_key("yn"); }), 3);  // the scripted keys ran out
  start_headless("yY");
  EXPECT_EQ(run_to_end([] { read_valid_answer("y"); }), 3);
  EXPECT_EQ(console_transcript().substr(0, 2 * std::strlen(invalid)), repeat(invalid, 2));
}

// A text stream with the given contents, read from its start.
struct Stream {
  explicit Stream(const std::string& text) : file(std::tmpfile(), &std::fclose) {
    std::fwrite(text.data(), 1, text.size(), file.get());
    // The write leaves the position at the end, and C demands a repositioning between writing and
    // reading the same stream.
    std::rewind(file.get());
  }
  std::FILE* get() const { return file.get(); }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file;
};

TEST(LineReaders, FirstCharacterOfEachLine) {
  start_headless();
  Stream in("\nhello world\nx");
  EXPECT_EQ(read_line_first_char(in.get()), '\n');  // an empty line, the next left unread
  // The rest of the line is read away with it, so the next call gives x and not e.
  EXPECT_EQ(read_line_first_char(in.get()), 'h');
  EXPECT_EQ(read_line_first_char(in.get()), 'x');  // a last line without line feed
  EXPECT_EQ(read_line_first_char(in.get()), 0);
}

TEST(LineReaders, ValidAnswerLineComplainsAboutEachWrongLine) {
  start_headless();
  // The m and the empty line bring one complaint each, the n of the third line is the answer, and
  // the yes line stays unread.
  Stream in("maybe\n\nno thanks\nyes\n");
  EXPECT_EQ(read_valid_answer_line("YyNn", in.get()), 'N');
  EXPECT_EQ(console_transcript(), repeat(invalid, 2));
  EXPECT_EQ(read_line_first_char(in.get()), 'y');
}

TEST(LineReaders, ValidAnswerLineGivesNoAnswerAtTheEndOfInput) {
  start_headless();
  // The line x brings one complaint and the end of input a second, then 0 comes back instead of
  // another round.
  Stream in("x\n");
  EXPECT_EQ(read_valid_answer_line("YyNn", in.get()), 0);
  EXPECT_EQ(console_transcript(), repeat(invalid, 2));
}

struct IntCase {
  const char* input;
  int16_t result;
  int prompts;
  int next_first;  // the first character left for the next line read
};

class IntPrompt : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntPrompt, KeepsTheDefaultOnAnEmptyLine) {
  const IntCase c = GetParam();
  start_headless();
  Stream in(c.input);
  // This 7 is also the number in the expected prompt; the second prompt after abc still shows it,
  // so a refused line leaves the value alone.
  int16_t value = 7;
  prompt_default_int(value, in.get());
  EXPECT_EQ(value, c.result);
  EXPECT_EQ(console_transcript(), repeat("(default = 7 )\n  ", c.prompts));
  EXPECT_EQ(read_line_first_char(in.get()), c.next_first);
}

// Text after a number is ignored, as -12abc gives -12. Numbers beyond 16 bits are held at the
// nearest limit: the first eight digits, 12345678, become 32767, and 9 begins the next read.
INSTANTIATE_TEST_SUITE_P(Cases, IntPrompt,
                         ::testing::Values(IntCase{"\nz\n", 7, 1, 'z'}, IntCase{"42\nz\n", 42, 1, 'z'},
                                           IntCase{"abc\n\n", 7, 2, 0}, IntCase{"-12abc\n", -12, 1, 0},
                                           IntCase{"", 7, 1, 0},
                                           // eight characters per read: the rest stays
                                           IntCase{"1234567890\n", INT16_MAX, 1, '9'},
                                           IntCase{"-99999\n", INT16_MIN, 1, 0}));

TEST(DefaultPrompts, DoubleAndFloatRepeatUntilANumber) {
  start_headless();
  Stream in("x\n2.5\n");
  double d = 1.5;
  prompt_default_double(d, in.get());
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(console_transcript(), repeat(" ( default  = 1.500000 )\n  ", 2));

  start_headless();
  Stream keep("\n");
  prompt_default_double(d, keep.get());
  EXPECT_EQ(d, 2.5);

  start_headless();
  // The word nan is refused like text that is no number, hence two prompts; -0.25 is exact in
  // binary, so a plain comparison holds.
  Stream f_in("nan\n-0.25\n");
  float f = 3.0f;
  prompt_default_float(f, f_in.get());
  EXPECT_EQ(f, -0.25f);
  EXPECT_EQ(console_transcript(), repeat(" ( default  = 3.000000 )\n  ", 2));
}

TEST(DefaultPrompts, TextTakesOneLineOfAtMost28Characters) {
  start_headless();
  char text[30] = "Old";
  Stream empty("\n");
  prompt_default_text(text, sizeof text, empty.get());
  EXPECT_STREQ(text, "Old");
  EXPECT_EQ(console_transcript(), " ( default  = Old )\n  ");

  Stream one("Castle\nnext\n");
  prompt_default_text(text, sizeof text, one.get());
  EXPECT_STREQ(text, "Castle");
  EXPECT_EQ(read_line_first_char(one.get()), 'n');

  // The limit is 28 although the buffer has room for 29 and a terminator; bcd stays for the next
  // read.
  Stream long_line(std::string(28, 'a') + "bcd\n");
  prompt_default_text(text, sizeof text, long_line.get());
  EXPECT_EQ(std::string(text), std::string(28, 'a'));
  EXPECT_EQ(read_line_first_char(long_line.get()), 'b');

  // A smaller buffer sets the limit itself: five bytes hold four characters and the terminator.
  char small[5] = "ab";
  Stream cut("Britannia\n");
  prompt_default_text(small, sizeof small, cut.get());
  EXPECT_STREQ(small, "Brit");
}

}  // namespace
