// Reading the preference file's text: the pure reader that the store's Load uses, and the
// numbers too large for JSON itself, which once escaped the reader as an exception and
// ended the game at start-up instead of setting the file aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/storage/PreferenceStore.h"
#include "platform/ScratchDir.h"

namespace rs {
namespace {

using Values = std::map<std::string, int, std::less<>>;

TEST(PreferenceText, ReadsWhatTheStoreWrites) {
  Values values;
  std::string problem;
  // The slash and tilde have a special meaning in JSON pointers, but in a key they must come
  // through unchanged. The value beside them is INT_MAX, the largest accepted.
  ASSERT_TRUE(PreferenceStore::Parse("{\n  \"coin\": 80,\n  \"level\": -3,\n  \"a/b~\": 2147483647\n}\n", values, &problem))
      << problem;
  EXPECT_EQ(values, (Values{{"a/b~", 2147483647}, {"coin", 80}, {"level", -3}}));
}

TEST(PreferenceText, RefusalsNameTheProblemAndLeaveTheOutputAlone) {
  struct Case {
    const char* name;
    const char* text;
    const char* problemWords;
  };
  // 1e999 is well-formed JSON but beyond the largest double, about 1.8e308, so it is worded
  // differently from a syntax error. The second text overflows on its leading number, before the
  // stray characters after it matter.
  const Case cases[] = {
      {"exponent beyond any number", "{\"coin\": 1e999}", "not readable as JSON"},
      {"long exponent without an object", "182E322397032,\n\",}\n", "not readable as JSON"},
      {"negative overflow", "{\"coin\": -1e400}", "not readable as JSON"},
      {"syntax", "{\"coin\": }", "not valid JSON at byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The entry put in beforehand shows that a refused text neither clears nor partly fills the
    // caller's map.
    Values values{{"kept", 1}};
    std::string problem;
    EXPECT_FALSE(PreferenceStore::Parse(c.text, values, &problem));
    EXPECT_NE(problem.find(c.problemWords), std::string::npos) << problem;
    EXPECT_EQ(values, (Values{{"kept", 1}}));
  }
}

TEST(PreferenceText, AValueOutOfRangeIsLeftOutWithAWarning) {
  Values values;
  std::vector<std::string> warnings;
  // 4294967296 is 2^32, whose low 32 bits are all zero: a plain cast would yield a believable 0.
  // Parse still succeeds, since such a value costs only its key.
  ASSERT_TRUE(PreferenceStore::Parse("{\"coin\": 4294967296, \"level\": 2}", values, nullptr, &warnings));
  EXPECT_EQ(values, (Values{{"level", 2}}));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("/coin: expected a 32-bit integer, found 4294967296"), std::string::npos) << warnings[0];
}

TEST(PreferenceText, AFileWithAnOverflowingNumberIsKeptAsideAtLoad) {
  test::ScratchDir dir;
  test::LogCapture log;
  const std::string path = dir / "prefs.json";
  test::WriteText(path, "{\"coin\": 120, \"level\": 1e999}");
  PreferenceStore store(path);  // must not throw
  // The coin of 120 was fine, yet it goes too: an overflowing number makes the whole text
  // unreadable, unlike an integer that is merely too wide.
  EXPECT_FALSE(store.HasKey("coin"));
  EXPECT_EQ(test::ReadText(path + ".corrupt"), "{\"coin\": 120, \"level\": 1e999}");
  ASSERT_EQ(log.Messages(Severity::Warning).size(), 1u);
  EXPECT_NE(log.Messages(Severity::Warning)[0].find("not readable as JSON"), std::string::npos);
  store.SetInt("coin", 5);
  EXPECT_TRUE(store.Flush());
  Values values;
  ASSERT_TRUE(PreferenceStore::Parse(test::ReadText(path), values, nullptr));
  EXPECT_EQ(values, (Values{{"coin", 5}}));
}

}  // namespace
}  // namespace rs
