/*
 * Turns ints and floats into characters in a buffer the caller owns. A float is first printed as
 * its shortest round-trip digits in scientific form, then taken apart into sign, digits and
 * decimal exponent, and laid out again as plain decimal or with an E. The string versions run the
 * same writers on a stack buffer and then refill the target string. Nothing is kept between calls.
 */
#include "platform/base/NumberWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/Assert.h"

namespace rs {

namespace {

// Does no bounds check: it relies on the size assertion its caller makes first. The longest text
// passed in, "-Infinity", takes 9 of the 16 characters asked for.
size_t Copy(std::string_view inText, std::span<char> outChars) {
  std::memcpy(outChars.data(), inText.data(), inText.size());
  return inText.size();
}

// The shortest digits that read back as exactly inValue, in scientific form ("d.ddde+XX").
// libc++ before 14 (emscripten's) has no float std::to_chars: there the shortest of the
// correctly rounded %e forms that reads back as the same float gives the same digits.
size_t ShortestScientific(float inValue, char* outChars, size_t inSize) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
  int n = 0;
  // Precision 8 means nine significant digits, enough to tell any two floats apart, so the last
  // round succeeds for every finite value.
  for (int precision = 0; precision < 9; ++precision) {
    n = std::snprintf(outChars, inSize, "%.*e", precision, static_cast<double>(inValue));
    if (std::strtof(outChars, nullptr) == inValue) break;
  }
  return static_cast<size_t>(n);
#else
  const auto result = std::to_chars(outChars, outChars + inSize, inValue, std::chars_format::scientific);
  return static_cast<size_t>(result.ptr - outChars);
#endif
}

}  // namespace

double NumberWriter::ShortestDouble(float inValue) {
  if (!std::isfinite(inValue)) return static_cast<double>(inValue);
  char buffer[32];
  const size_t n = ShortestScientific(inValue, buffer, sizeof buffer - 1);
  // std::to_chars writes no terminator and strtod needs one, which is why one byte of the buffer
  // was held back above.
  buffer[n] = '\0';
  return std::strtod(buffer, nullptr);
}

size_t NumberWriter::WriteInt(int inValue, std::span<char> outChars) {
  RS_ASSERT(outChars.size() >= kMaxIntChars, "NumberWriter::WriteInt: the buffer is shorter than kMaxIntChars");
  const auto result = std::to_chars(outChars.data(), outChars.data() + outChars.size(), inValue);
  return static_cast<size_t>(result.ptr - outChars.data());
}

size_t NumberWriter::WriteFloat(float inValue, std::span<char> outChars) {
  RS_ASSERT(outChars.size() >= kMaxFloatChars, "NumberWriter::WriteFloat: the buffer is shorter than kMaxFloatChars");
  if (std::isnan(inValue)) return Copy("NaN", outChars);
  if (std::isinf(inValue)) return Copy(inValue > 0 ? "Infinity" : "-Infinity", outChars);
  // Zero is settled here so that the sign of minus zero is never looked at below.
  if (inValue == 0.0f) return Copy("0", outChars);  // minus zero too

  // The shortest round-trip digits in scientific form, "d.ddddde+XX", then laid out.
  char sci[32];
  const std::string_view text(sci, ShortestScientific(inValue, sci, sizeof sci));
  const size_t ePos = text.find('e');
  const bool negative = text.front() == '-';
  char digits[16];
  size_t digitCount = 0;
  // Gathers the digits without sign and point: "-1.25e+02" gives "125", with the exponent 2 read
  // separately.
  for (size_t i = negative ? 1 : 0; i < ePos; ++i) {
    if (text[i] != '.') digits[digitCount++] = text[i];
  }
  int exponent = 0;
  // std::from_chars accepts a minus but rejects a plus, so a '+' is stepped over while a '-' stays
  // part of the number.
  std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

  char* out = outChars.data();
  size_t n = 0;
  if (negative) out[n++] = '-';
  if (exponent >= -5 && exponent < 15) {
    if (exponent >= 0) {
      // An exponent of e puts e + 1 digits before the point. 100 arrives as "1" with exponent 2
      // and is padded to three digits; 7.5 arrives as "75" with exponent 0 and splits after the 7.
      const size_t whole = static_cast<size_t>(exponent) + 1;
      for (size_t i = 0; i < whole; ++i) out[n++] = i < digitCount ? digits[i] : '0';
      if (digitCount > whole) {
        out[n++] = '.';
        for (size_t i = whole; i < digitCount; ++i) out[n++] = digits[i];
      }
    } else {
      out[n++] = '0';
      out[n++] = '.';
      // 0.05 is "5" with exponent -2, so one zero goes between the point and the digits. The
      // longest case, exponent -5 with nine digits and a sign, fills exactly 16 characters.
      for (int i = 0; i < -exponent - 1; ++i) out[n++] = '0';
      for (size_t i = 0; i < digitCount; ++i) out[n++] = digits[i];
    }
  } else {
    out[n++] = digits[0];
    if (digitCount > 1) {
      out[n++] = '.';
      for (size_t i = 1; i < digitCount; ++i) out[n++] = digits[i];
    }
    out[n++] = 'E';
    out[n++] = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out[n++] = '0';
    const auto expResult = std::to_chars(out + n, out + outChars.size(), magnitude);
    n = static_cast<size_t>(expResult.ptr - out);
  }
  return n;
}

void NumberWriter::Format(std::string& ioText, int inValue, std::string_view inPrefix, std::string_view inSuffix) {
  char number[kMaxIntChars];
  const size_t n = WriteInt(inValue, number);
  // assign replaces the old text but keeps the capacity, so the order prefix, number, suffix also
  // makes repeated calls cheap.
  ioText.assign(inPrefix);
  ioText.append(number, n);
  ioText.append(inSuffix);
}

void NumberWriter::FormatFloat(std::string& ioText, float inValue, std::string_view inPrefix,
                               std::string_view inSuffix) {
  char number[kMaxFloatChars];
  const size_t n = WriteFloat(inValue, number);
  ioText.assign(inPrefix);
  ioText.append(number, n);
  ioText.append(inSuffix);
}

}  // namespace rs
