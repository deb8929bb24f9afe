/*
 * Checks how a record is saved to Data.json and loaded back: the exact text, the round trip, the
 * defaults and the answer to bad input. Each fixture test works in a scratch folder with its own
 * log capture and manager, fills the record, calls SaveData or LoadData, and compares record, file
 * and log. Loading fails at two levels: a file that is unusable as a whole gives one error and
 * leaves the record alone, while a single bad member gives one warning and is reset by itself. A
 * save that fails gives an error and leaves the record in memory as it was.
 */
#include "core/JsonManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveStatus.h"
#include "platform/scene/EntryPoints.h"
#include "platform/ScratchDir.h"

namespace rs {
namespace {

using test::LogCapture;
using test::ReadText;
using test::ScratchDir;
using test::WriteText;

// Gives every member a value other than its default, so that a test can tell a member that was
// reset from one that was left alone.
JsonSaveDataClass SampleRecord() {
  JsonSaveDataClass r;
  r.VarInt = 7;
  // The two escaped bytes are one accented letter in UTF-8. They go to the file unchanged, while
  // the quotes must be escaped.
  r.VarString = "caf\xc3\xa9 \"quoted\"";
  r.VarFloat = 0.1f;
  r.VarListFloat = {1.5f, -2.0f};
  r.VarVector3 = Vec3(1.0f, 2.25f, -3.0f);
  return r;
}

// The folder is declared first, so it exists before the log capture and the manager are built and
// is removed after both are gone.
class JsonManagerTest : public ::testing::Test {
 protected:
  std::string FilePath() const { return dir / "Data.json"; }
  ScratchDir dir;
  LogCapture log;
  JsonManager manager;
};

TEST_F(JsonManagerTest, SaveWritesIndentedMembersInDeclarationOrder) {
  // The manager's own path must lie in the scratch folder, or the tests would read and write real
  // saved data.
  EXPECT_EQ(JsonManager::FilePath(), FilePath());
  manager.jsonSaveDataClassObject = SampleRecord();
  manager.SaveData();
  // The comparison is byte for byte: four spaces per level, no newline at the end, 0.1f in its
  // short form, and whole floats with a ".0" so that they still read as floats.
  EXPECT_EQ(ReadText(FilePath()),
            "{\n"
            "    \"VarInt\": 7,\n"
            "    \"VarString\": \"caf\xc3\xa9 \\\"quoted\\\"\",\n"
            "    \"VarFloat\": 0.1,\n"
            "    \"VarListFloat\": [\n"
            "        1.5,\n"
            "        -2.0\n"
            "    ],\n"
            "    \"VarVector3\": {\n"
            "        \"x\": 1.0,\n"
            "        \"y\": 2.25,\n"
            "        \"z\": -3.0\n"
            "    }\n"
            "}");
  EXPECT_TRUE(log.lines().empty());
  // Data.json must be the only entry, so a save may leave no temporary file behind.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"Data.json"});
}

TEST_F(JsonManagerTest, SavedRecordLoadsBackExactly) {
  // Values that break when written with too few digits or read through a narrower range: the
  // largest float, the smallest denormal, and 16777217, which a float cannot hold and which
  // becomes 16777216 here already.
  const float awkward[] = {0.1f, 1e-7f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                           -0.0f, 16777217.0f, 3.14159265f};
  JsonSaveDataClass original = SampleRecord();
  original.VarInt = std::numeric_limits<int32_t>::min();
  original.VarListFloat.assign(std::begin(awkward), std::end(awkward));
  original.VarString = "";
  manager.jsonSaveDataClassObject = original;
  manager.SaveData();

  JsonManager other;
  // Differs from the saved number, so the comparison can only succeed if the load really replaced
  // it.
  other.jsonSaveDataClassObject.VarInt = 99;
  other.LoadData();
  EXPECT_EQ(other.jsonSaveDataClassObject, original);
  EXPECT_TRUE(log.lines().empty());

  // Saving again replaces the content rather than appending to it.
  manager.jsonSaveDataClassObject.VarListFloat.clear();
  manager.SaveData();
  other.LoadData();
  EXPECT_TRUE(other.jsonSaveDataClassObject.VarListFloat.empty());
}

TEST_F(JsonManagerTest, MembersMissingFromTheFileLoadAsZero) {
  // The record starts full, so the zeros below show that a load resets the members the file lacks
  // instead of keeping their old values.
  manager.jsonSaveDataClassObject = SampleRecord();
  WriteText(FilePath(), "{\"VarInt\": 12}");
  manager.LoadData();
  const JsonSaveDataClass& r = manager.jsonSaveDataClassObject;
  EXPECT_EQ(r.VarInt, 12);
  EXPECT_EQ(r.VarString, "");
  EXPECT_EQ(r.VarFloat, 0.0f);
  EXPECT_TRUE(r.VarListFloat.empty());
  EXPECT_EQ(r.VarVector3, Vec3(0.0f));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(JsonManagerTest, ParseAcceptsWhatAnotherWriterMightProduce) {
  struct Case {
    const char* name;
    std::string text;
    JsonSaveDataClass expected;
  };
  JsonSaveDataClass partialVector;
  // Axes that the text leaves out count as 0, so {"y": 2} becomes (0, 2, 0).
  partialVector.VarVector3 = Vec3(0.0f, 2.0f, 0.0f);
  JsonSaveDataClass wholeFloat;
  wholeFloat.VarFloat = 3.0f;
  wholeFloat.VarListFloat = {1.0f, 2.5f};
  JsonSaveDataClass texted;
  texted.VarString = "x";
  const Case cases[] = {
      {"empty object", "{}", JsonSaveDataClass{}},
      {"vector with one axis", "{\"VarVector3\": {\"y\": 2}}", partialVector},
      {"integers for floats", "{\"VarFloat\": 3, \"VarListFloat\": [1, 2.5]}", wholeFloat},
      {"unknown members ignored", "{\"Other\": [1, {}], \"VarString\": \"x\"}", texted},
      {"byte-order mark", "\xef\xbb\xbf{\"VarString\": \"x\"}", texted},
  };
  for (const Case& c : cases) {
    // Parse gets a full record, so anything it failed to overwrite would show up against the
    // expected one.
    JsonSaveDataClass out = SampleRecord();
    std::string error;
    EXPECT_TRUE(JsonManager::Parse(c.text, out, &error)) << c.name << ": " << error;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST_F(JsonManagerTest, UnreadableFileIsReportedWithPlaceAndLeavesTheRecordAlone) {
  struct Case {
    const char* name;
    std::string text;
    const char* place;     // in the error
    const char* expected;  // in the error
  };
  // Bytes are counted from 1: in the first text the closing brace, found where a value should be,
  // is byte 12. The array is valid JSON, so its error names the top level and not a byte.
  const Case cases[] = {
      {"syntax error", "{\"VarInt\": }", "byte 12", "not valid JSON"},
      {"empty file", "", "byte 1", "not valid JSON"},
      {"top-level array", "[1, 2]", "top level", "expected an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(FilePath(), c.text);
    manager.jsonSaveDataClassObject = SampleRecord();
    // The cases share one capture, and each of them must add exactly one error.
    log.Clear();
    manager.LoadData();
    EXPECT_EQ(manager.jsonSaveDataClassObject, SampleRecord()) << "a failed load must not touch the record";
    const auto errors = log.Messages(Severity::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(FilePath()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.place), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
  }
}

TEST_F(JsonManagerTest, OneBadMemberIsResetAloneWithAWarningNamingIt) {
  // Every other member of the file is good: they load whatever the bad one holds.
  const std::string good = "\"VarInt\": 3, \"VarString\": \"kept\", \"VarFloat\": 0.5, \"VarListFloat\": [1, 2], "
                           "\"VarVector3\": {\"x\": 1, \"y\": 2, \"z\": 3}";
  // What the good members alone load as. Each case starts from this and resets just the member it
  // spoils.
  JsonSaveDataClass fromGood;
  fromGood.VarInt = 3;
  fromGood.VarString = "kept";
  fromGood.VarFloat = 0.5f;
  fromGood.VarListFloat = {1.0f, 2.0f};
  fromGood.VarVector3 = Vec3(1.0f, 2.0f, 3.0f);
  struct Case {
    const char* name;
    const char* member;
    const char* value;
    const char* place;
    const char* expected;
    // Puts the spoilt member of the expected record back to its empty value. The lambdas capture
    // nothing, so they convert to a plain function pointer.
    void (*reset)(JsonSaveDataClass&);
  };
  // The limits are tight. 2147483648 is one above the largest 32-bit integer. The largest float is
  // about 3.40282347e38, and 3.40282357e38 lies just past the point, near 3.402823568e38, up to
  // which a number still rounds down to it. One bad element empties the whole list, and one bad
  // axis zeroes the whole vector, though the place in the warning names the element, counted from
  // 0, or the axis.
  const Case cases[] = {
      {"int as text", "VarInt", "\"7\"", "/VarInt", "expected a 32-bit integer, found a string",
       [](JsonSaveDataClass& r) { r.VarInt = 0; }},
      {"int with fraction", "VarInt", "7.5", "/VarInt", "expected a 32-bit integer, found 7.5",
       [](JsonSaveDataClass& r) { r.VarInt = 0; }},
      {"int too large", "VarInt", "2147483648", "/VarInt", "expected a 32-bit integer",
       [](JsonSaveDataClass& r) { r.VarInt = 0; }},
      {"string as number", "VarString", "5", "/VarString", "expected a string, found 5",
       [](JsonSaveDataClass& r) { r.VarString.clear(); }},
      {"null string", "VarString", "null", "/VarString", "expected a string, found null",
       [](JsonSaveDataClass& r) { r.VarString.clear(); }},
      {"float as bool", "VarFloat", "true", "/VarFloat", "expected a 32-bit float, found true",
       [](JsonSaveDataClass& r) { r.VarFloat = 0; }},
      {"float too large", "VarFloat", "1e39", "/VarFloat", "expected a 32-bit float",
       [](JsonSaveDataClass& r) { r.VarFloat = 0; }},
      {"float just too large", "VarFloat", "3.40282357e38", "/VarFloat", "expected a 32-bit float",
       [](JsonSaveDataClass& r) { r.VarFloat = 0; }},
      {"list not array", "VarListFloat", "1", "/VarListFloat", "expected an array of numbers",
       [](JsonSaveDataClass& r) { r.VarListFloat.clear(); }},
      {"list element", "VarListFloat", "[1, \"a\"]", "/VarListFloat/1", "expected a 32-bit float, found a string",
       [](JsonSaveDataClass& r) { r.VarListFloat.clear(); }},
      {"vector as array", "VarVector3", "[1, 2, 3]", "/VarVector3", "expected an object with the members x, y, z",
       [](JsonSaveDataClass& r) { r.VarVector3 = Vec3(0.0f); }},
      {"vector axis", "VarVector3", "{\"x\": 0, \"z\": \"1\"}", "/VarVector3/z", "expected a 32-bit float",
       [](JsonSaveDataClass& r) { r.VarVector3 = Vec3(0.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bad member comes last, so it overrides the good one of the same name.
    WriteText(FilePath(), "{" + good + ", \"" + c.member + "\": " + c.value + "}");
    // The old VarInt is 7 and the good one in the file is 3, so a result of 0 can only come from
    // the reset.
    manager.jsonSaveDataClassObject = SampleRecord();
    log.Clear();
    manager.LoadData();
    JsonSaveDataClass expected = fromGood;
    c.reset(expected);
    EXPECT_EQ(manager.jsonSaveDataClassObject, expected);
    EXPECT_TRUE(log.Messages(Severity::Error).empty());
    const auto warnings = log.Messages(Severity::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(FilePath()), std::string::npos) << warnings[0];
    // Place and reason must stand together, as in "/VarInt: expected a 32-bit integer, found 7.5".
    EXPECT_NE(warnings[0].find(std::string(c.place) + ": " + c.expected), std::string::npos) << warnings[0];
  }
}

TEST_F(JsonManagerTest, AFifoIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(FilePath().c_str(), 0644), 0);
  manager.jsonSaveDataClassObject = SampleRecord();
  manager.LoadData();  // would wait for a writer for ever if it opened the FIFO
  EXPECT_EQ(manager.jsonSaveDataClassObject, SampleRecord());
  const auto errors = log.Messages(Severity::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("not a regular file"), std::string::npos) << errors[0];
}

TEST_F(JsonManagerTest, AFailedWriteIsReportedToTheSaveStatusUntilAWriteWorks) {
  // The fault is set through a static function and would outlast this test, so the destructor
  // switches it off on every way out.
  struct FaultsOff {
    ~FaultsOff() { AtomicFile::InjectWriteFault(0); }
  } faultsOff;
  manager.jsonSaveDataClassObject = SampleRecord();
  manager.SaveData();
  const std::string good = ReadText(FilePath());
  AtomicFile::InjectWriteFault(ENOSPC);
  // The file holds 7, so a write that got through in spite of the fault would change its text.
  manager.jsonSaveDataClassObject.VarInt = 99;
  manager.SaveData();
  EXPECT_EQ(SaveStatus::Get().PlainReason(), "disk full");
  EXPECT_EQ(ReadText(FilePath()), good);
  AtomicFile::InjectWriteFault(0);
  // The same record is saved again without the fault, and this one success is enough to end the
  // failing status.
  manager.SaveData();
  EXPECT_FALSE(SaveStatus::Get().failing());
}

TEST_F(JsonManagerTest, MissingOrUnreadableFileIsAnError) {
  const std::string notAFile = dir / "Data.json";
  // The missing file has to come first, because the folder made in the second round stays in place
  // under the file's name.
  for (bool asDirectory : {false, true}) {
    if (asDirectory) std::filesystem::create_directories(notAFile);
    manager.jsonSaveDataClassObject = SampleRecord();
    log.Clear();
    manager.LoadData();
    EXPECT_EQ(manager.jsonSaveDataClassObject, SampleRecord());
    const auto errors = log.Messages(Severity::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(FilePath()), std::string::npos) << errors[0];
  }
}

TEST_F(JsonManagerTest, UnsavableRecordIsRefusedAndTheOldFileKept) {
  manager.jsonSaveDataClassObject = SampleRecord();
  manager.SaveData();
  // The text every refused save below must leave untouched, byte for byte.
  const std::string good = ReadText(FilePath());

  struct Case {
    const char* name;
    void (*spoil)(JsonSaveDataClass&);
    const char* place;
  };
  // JSON has no form for NaN or infinity, and the byte 0xff never occurs in UTF-8. Index 1 exists
  // because the sample list has two elements.
  const Case cases[] = {
      {"NaN", [](JsonSaveDataClass& r) { r.VarFloat = std::nanf(""); }, "/VarFloat"},
      {"infinity in list", [](JsonSaveDataClass& r) { r.VarListFloat[1] = INFINITY; }, "/VarListFloat/1"},
      {"infinity in vector", [](JsonSaveDataClass& r) { r.VarVector3.y = -INFINITY; }, "/VarVector3/y"},
      {"text not UTF-8", [](JsonSaveDataClass& r) { r.VarString = "bad \xff byte"; }, "/VarString"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JsonSaveDataClass spoilt = SampleRecord();
    c.spoil(spoilt);
    manager.jsonSaveDataClassObject = spoilt;
    log.Clear();
    manager.SaveData();
    const auto errors = log.Messages(Severity::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.place), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(FilePath()), std::string::npos) << errors[0];
    EXPECT_EQ(ReadText(FilePath()), good);
    // Compares the text only, since NaN is not equal to itself and a comparison of the whole
    // record could fail in the first case.
    EXPECT_EQ(manager.jsonSaveDataClassObject.VarString, spoilt.VarString) << "the record in memory is unaffected";
  }
}

TEST_F(JsonManagerTest, WriteFailureIsAnErrorAndTheRecordIsUnaffected) {
  // The folder has something in it, so neither a rename over it nor a plain removal can make room
  // for the file.
  std::filesystem::create_directories(dir / "Data.json/occupied");  // a folder where the file goes
  manager.jsonSaveDataClassObject = SampleRecord();
  manager.SaveData();
  const auto errors = log.Messages(Severity::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(FilePath()), std::string::npos) << errors[0];
  EXPECT_EQ(manager.jsonSaveDataClassObject, SampleRecord());
}

TEST_F(JsonManagerTest, SaveCreatesTheDataDirectory) {
  // None of these three nested folders exists yet, so the save has to create them all before it
  // can write.
  Paths::SetOverride(dir / "not/yet/there");
  manager.jsonSaveDataClassObject = SampleRecord();
  manager.SaveData();
  EXPECT_TRUE(AtomicFile::Exists(dir / "not/yet/there/Data.json"));
  EXPECT_TRUE(log.lines().empty());
}

// Uses a scene of its own, because the entry points belong to a component on an object and not to
// a bare manager as in the fixture.
TEST(JsonManagerSceneTest, EntryPointsLiveAsLongAsTheComponent) {
  ScratchDir dir;
  Scene scene;
  GameObject* holder = scene.CreateObject("Save");
  auto* manager = holder->AddComponent<JsonManager>();
  manager->jsonSaveDataClassObject.VarInt = 5;
  ASSERT_TRUE(EntryPoints::Get().Has("JsonManager.SaveData"));
  ASSERT_TRUE(EntryPoints::Get().Has("JsonManager.LoadData"));

  EXPECT_TRUE(EntryPoints::Get().Call("JsonManager.SaveData"));
  // Changed after the save, so that reading 5 again proves the call reached this component and
  // loaded the file.
  manager->jsonSaveDataClassObject.VarInt = 6;
  EXPECT_TRUE(EntryPoints::Get().Call("JsonManager.LoadData"));
  EXPECT_EQ(manager->jsonSaveDataClassObject.VarInt, 5);

  scene.Destroy(holder);
  // The names are checked only after the flush, when the destroyed object and its component are
  // really gone. A name that stayed behind would call into a dead component.
  scene.FlushDestroyed();
  EXPECT_FALSE(EntryPoints::Get().Has("JsonManager.SaveData"));
  EXPECT_FALSE(EntryPoints::Get().Has("JsonManager.LoadData"));
}

}  // namespace
}  // namespace rs
