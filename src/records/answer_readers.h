// One-key answer readers (no echo, so they work over the graphics screen)
// and the line-based prompts with a default value. The key readers return
// the accepted key in upper case; extended keys (0 and its second code) are
// ignored entirely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

char read_choice_key(const char* answers);    // silently waits for a valid key
char read_valid_answer(const char* answers);  // "Not a valid answer  please re-enter\n" after a wrong key

// Line-based readers on a text stream (standard input by default). At the
// end of input read_valid_answer_line gives 0 (no answer can come any more),
// and the prompts keep their value.
// Kept for completeness; no caller in the program.
int read_line_first_char(std::FILE* in = stdin);
char read_valid_answer_line(const char* answers, std::FILE* in = stdin);
void prompt_default_int(int16_t& value, std::FILE* in = stdin);
void prompt_default_double(double& value, std::FILE* in = stdin);
void prompt_default_float(float& value, std::FILE* in = stdin);
void prompt_default_text(char* text, size_t size, std::FILE* in = stdin);
