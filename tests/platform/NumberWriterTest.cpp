// Number writer: decimal integers over the whole range, shortest round-trip floats in the
// original engine's layout, prefixes and suffixes, and reuse of the caller's buffer.
#include "platform/base/NumberWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "platform/ui/Text.h"

namespace rs {
namespace {

// Writes numbers as text and compares the result with fixed tables, with the value read back from
// it, and with the buffer it was written into. Int and Float start from a new string on each call,
// so nothing left from an earlier value can help a result. The buffer tests keep one string
// instead, since they compare its address and capacity between calls. WriteInt and WriteFloat fill
// plain char arrays and return a length, and the callers here use that length instead of relying
// on a terminator.
std::string Int(int inValue, std::string_view inPrefix = {}, std::string_view inSuffix = {}) {
  std::string s;
  NumberWriter::Format(s, inValue, inPrefix, inSuffix);
  return s;
}

std::string Float(float inValue) {
  std::string s;
  NumberWriter::FormatFloat(s, inValue);
  return s;
}

TEST(NumberWriter, IntegersWithPrefixAndSuffix) {
  struct Case {
    int value;
    std::string_view prefix, suffix, expected;
  };
  // INT_MIN has no positive counterpart in int, so a writer that simply negated it would overflow;
  // its neighbour INT_MIN + 1 is the lowest value that can be negated.
  const Case cases[] = {
      {0, "", "", "0"},
      {7, "", "", "7"},
      {-7, "", "", "-7"},
      {10, "", "", "10"},
      {-10, "", "", "-10"},
      {1000000, "", "", "1000000"},
      {INT_MAX, "", "", "2147483647"},
      {INT_MIN, "", "", "-2147483648"},
      {INT_MIN + 1, "", "", "-2147483647"},
      {5, "Level ", "", "Level 5"},
      {7, "", "$", "7$"},
      {20, "", "%", "20%"},
      {-3, "(", ")", "(-3)"},
      {0, "Level ", "%", "Level 0%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Int(c.value, c.prefix, c.suffix), c.expected) << c.value;
  }
}

TEST(NumberWriter, WriteIntFillsExactlyTheLongestText) {
  // INT_MIN needs 11 characters, a sign and ten digits, so kMaxIntChars may not be smaller than
  // that.
  char buffer[NumberWriter::kMaxIntChars];
  EXPECT_EQ(std::string_view(buffer, NumberWriter::WriteInt(INT_MIN, buffer)), "-2147483648");
  EXPECT_EQ(std::string_view(buffer, NumberWriter::WriteInt(INT_MAX, buffer)), "2147483647");
}

TEST(NumberWriter, FloatsInTheShortestForm) {
  struct Case {
    float value;
    std::string_view expected;
  };
  // Plain digits are used from 0.00001 up to just below 1E+15, and an exponent of at least two
  // digits outside that range. Only the digits needed to read the float back are kept:
  // 123456789.0f is stored as 123456792, yet 12345679 followed by a zero already identifies it.
  // Negative zero loses its sign.
  const Case cases[] = {
      {7.0f, "7"},
      {7.5f, "7.5"},
      {-3.0f, "-3"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {0.5f, "0.5"},
      {0.1f, "0.1"},
      {-0.25f, "-0.25"},
      {100.25f, "100.25"},
      {1.0f / 3.0f, "0.33333334"},
      {123456.7f, "123456.7"},
      {16777216.0f, "16777216"},
      {123456789.0f, "123456790"},
      {1e14f, "100000000000000"},
      {1e15f, "1E+15"},
      {1.5e20f, "1.5E+20"},
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {1e-5f, "0.00001"},
      {1.25e-5f, "0.0000125"},
      {1e-6f, "1E-06"},
      {-2.5e-7f, "-2.5E-07"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Float(c.value), c.expected) << c.value;
  }
}

// Over many random bit patterns: the text fits the buffer, reads back as the same float,
// and whole numbers in the plain range carry no fraction.
TEST(NumberWriter, RandomFloatsRoundTripAndFitTheBuffer) {
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937 rng(12345);
  char buffer[NumberWriter::kMaxFloatChars];
  for (int i = 0; i < 200000; ++i) {
    // Taking the 32 bits as a float spreads the values over all exponents and both signs, where a
    // random number from a range would seldom be tiny.
    const float value = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    // NaN is unequal even to itself, so the comparison after reading back would fail for it.
    if (!std::isfinite(value)) continue;
    const size_t n = NumberWriter::WriteFloat(value, buffer);
    ASSERT_LE(n, NumberWriter::kMaxFloatChars);
    // strtof needs a terminated string, so the n characters are copied into one first.
    const std::string text(buffer, n);
    const float back = std::strtof(text.c_str(), nullptr);
    ASSERT_EQ(back, value) << text;
    // From 1e15 on whole numbers take the exponent form and may contain a point, as 1.5E+20 does.
    if (value == std::trunc(value) && std::abs(value) < 1e15f) {
      ASSERT_EQ(text.find('.'), std::string::npos) << text;
    }
  }
  // Whole numbers and halves near zero, the labels' usual values.
  for (int k = -2000; k <= 2000; ++k) {
    // Halves in this range are exact in a float. An even k gives a whole number, so k = -4 writes
    // "-2", while k = -3 writes "-1.5".
    const float value = static_cast<float>(k) * 0.5f;
    const std::string text = Float(value);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    if (k % 2 == 0) {
      ASSERT_EQ(text, std::to_string(k / 2));
    } else {
      ASSERT_TRUE(text.ends_with(".5")) << text;
    }
  }
}

// Once the buffer has grown to the longest text, rewriting neither reallocates nor moves.
TEST(NumberWriter, ReusesTheBufferOnceWarm) {
  std::string s;
  NumberWriter::Format(s, INT_MIN, "Level ", "%");  // the longest text of this label
  const char* data = s.data();
  const size_t capacity = s.capacity();
  // No text in this loop is longer than the first one, so the string never has a reason to grow.
  for (int v : {0, 7, -7, 12345, INT_MAX, INT_MIN, 99}) {
    NumberWriter::Format(s, v, "Level ", "%");
    EXPECT_EQ(s.data(), data);
    EXPECT_EQ(s.capacity(), capacity);
  }
  for (float v : {7.0f, 7.5f, -3.0f, 0.1f}) {
    NumberWriter::FormatFloat(s, v, "x", "");
    EXPECT_EQ(s.data(), data);
  }
  EXPECT_EQ(s, "x0.1");
}

TEST(NumberWriter, TextLabelWritesThroughItsOwnBuffer) {
  Text label;
  // The 32 reserved characters hold the longest text below, the 13 of "No, thanks...". A changed
  // address at the end would mean that a setter had swapped the buffer instead of writing into it.
  label.text.reserve(32);
  const char* data = label.text.data();
  label.SetNumber(5, "Level ");
  EXPECT_EQ(label.text, "Level 5");
  label.SetNumber(7, {}, "$");
  EXPECT_EQ(label.text, "7$");
  label.SetNumber(100, {}, "%");
  EXPECT_EQ(label.text, "100%");
  label.SetFloat(7.0f);
  EXPECT_EQ(label.text, "7");
  label.SetText("No, thanks...");
  EXPECT_EQ(label.text, "No, thanks...");
  EXPECT_EQ(label.text.data(), data);
}

}  // namespace
}  // namespace rs
