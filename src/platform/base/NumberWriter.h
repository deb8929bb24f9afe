// Numbers to text without allocating: the coin counter, the level label, the percent label
// and the live collect caption change in rapid steps (the caption every frame), so they are
// written from the number straight into a reused buffer instead of building new strings.
//
// Formats
// - Integers in decimal with a leading '-' for negatives, the whole int range included
//   ("-2147483648").
// - Floats in the shortest form that reads back as the same float, printed the way the
//   original engine's default float-to-text does: whole numbers without a fraction ("7",
//   "-3", "0"), others with as many digits as needed ("7.5", "0.1"), plain decimal while
//   the decimal exponent lies in -5..14 ("0.00001", "123456790"), otherwise scientific with
//   a capital E and at least two exponent digits ("1E+15", "1E-06"). Minus zero prints as
//   "0"; NaN and the infinities as "NaN", "Infinity", "-Infinity".
//
// `Format` writes prefix + number + suffix into a std::string through assign/append, so once
// the string's capacity holds the longest text it shows, no call allocates and its data
// pointer stays put. The prefix and suffix must not point into the target string.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace rs {

class NumberWriter {
 public:
  // Longest text of WriteInt ("-2147483648") and of WriteFloat (sign + 15 characters).
  static constexpr size_t kMaxIntChars = 11;
  static constexpr size_t kMaxFloatChars = 16;

  // Writes the number into outChars (no terminating NUL) and returns the characters
  // written; outChars must hold at least kMaxIntChars / kMaxFloatChars.
  static size_t WriteInt(int inValue, std::span<char> outChars);
  static size_t WriteFloat(float inValue, std::span<char> outChars);
  // The double that prints like the float's shortest form (0.1f -> 0.1, not
  // 0.100000001490116) and reads back as exactly the same float.
  static double ShortestDouble(float inValue);

  // ioText = inPrefix + number + inSuffix, reusing ioText's buffer.
  static void Format(std::string& ioText, int inValue, std::string_view inPrefix = {}, std::string_view inSuffix = {});
  static void FormatFloat(std::string& ioText, float inValue, std::string_view inPrefix = {},
                          std::string_view inSuffix = {});
};

}  // namespace rs
