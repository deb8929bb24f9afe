/*
 * Follows an analytics report from the dispatcher returned by AnalyticsSink::Get(), through
 * whichever sink AnalyticsSink::Set has installed, to a file with one JSON object per line. The
 * installed sink is shared by the process, so it has to be taken out before it dies; the file sink
 * does this in its destructor. Lines wait in the file sink until Flush or destruction writes them.
 * Some tests call the file sink directly, which leaves the dispatcher out of the path.
 */
#include "platform/storage/AnalyticsSink.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveStatus.h"
#include "platform/ScratchDir.h"
#include "platform/base/Trace.h"

namespace rs {
namespace {

using test::LogCapture;
using test::ReadText;
using test::ScratchDir;
using test::WriteText;

// Keeps what the dispatcher forwards. The texts are copied into strings because a string_view need
// not stay valid after the call.
struct RecordingSink : AnalyticsSink {
  void Initialize() override { ++initialized; }
  void Progression(std::string_view inStatus, std::string_view inName) override {
    events.emplace_back(inStatus, inName);
  }
  int initialized = 0;
  std::vector<std::pair<std::string, std::string>> events;
};

class AnalyticsSinkTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  LogCapture log;
};

TEST_F(AnalyticsSinkTest, ReportsReachTheInstalledSinkAndEveryOneIsTraced) {
  const std::string tracePath = dir / "trace.jsonl";
  ASSERT_TRUE(Trace::Open(tracePath));
  // No sink receives this report, yet it must appear in the trace: tracing does not depend on what
  // is installed.
  AnalyticsSink::Get().Progression("start", "discarded");  // nothing installed yet

  RecordingSink sink;
  AnalyticsSink::Set(&sink);
  EXPECT_EQ(&AnalyticsSink::Installed(), &sink);
  AnalyticsSink::Get().Initialize();
  AnalyticsSink::Get().Progression("fail", "runstack Failed Level  2");
  // The local sink is taken out before the next report, which must reach the trace but not the
  // sink's list.
  AnalyticsSink::Set(nullptr);
  AnalyticsSink::Get().Progression("complete", "after removal");
  Trace::Close();

  EXPECT_EQ(sink.initialized, 1);
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0], (std::pair<std::string, std::string>{"fail", "runstack Failed Level  2"}));

  std::vector<std::string> traced;
  std::istringstream lines(ReadText(tracePath));
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line);
    // Lines of other kinds may share the trace, so only analytics lines are kept, in file order.
    if (j["kind"] == "analytics") traced.push_back(j["status"].get<std::string>() + "|" + j["name"].get<std::string>());
  }
  EXPECT_EQ(traced, (std::vector<std::string>{"start|discarded", "fail|runstack Failed Level  2", "complete|after removal"}));
}

TEST_F(AnalyticsSinkTest, InstallingTheDispatcherItselfFallsBackToDiscarding) {
  // A dispatcher that forwarded to itself would recurse without end, so Set has to put something
  // else in its place.
  AnalyticsSink::Set(&AnalyticsSink::Get());
  EXPECT_NE(&AnalyticsSink::Installed(), &AnalyticsSink::Get());
  AnalyticsSink::Get().Progression("start", "no endless forwarding");
}

TEST_F(AnalyticsSinkTest, FileSinkAppendsOneJsonObjectPerLine) {
  const std::string path = FileAnalyticsSink::DefaultPath();
  EXPECT_EQ(path, dir / "analytics.jsonl");
  WriteText(path, "{\"status\":\"start\",\"name\":\"an earlier run\"}\n");
  {
    FileAnalyticsSink sink;
    AnalyticsSink::Set(&sink);
    AnalyticsSink::Get().Initialize();
    AnalyticsSink::Get().Progression("start", "runstack Started Level 1");
    // The lines of a frame reach the file at the frame's end, after the save.
    EXPECT_EQ(ReadText(path), "{\"status\":\"start\",\"name\":\"an earlier run\"}\n");
    AnalyticsSink::Get().Flush();
    EXPECT_EQ(ReadText(path),
              "{\"status\":\"start\",\"name\":\"an earlier run\"}\n"
              "{\"status\":\"start\",\"name\":\"runstack Started Level 1\"}\n");
    // This report is never flushed explicitly; the destructor at the end of the block has to write
    // it. Its quote, backslash and two-byte UTF-8 character must survive the escaping.
    AnalyticsSink::Get().Progression("complete", "quote \" and \\ and \xc3\xa9");
  }
  std::istringstream lines(ReadText(path));
  std::vector<nlohmann::json> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[2], nlohmann::json({{"status", "complete"}, {"name", "quote \" and \\ and \xc3\xa9"}}));
  EXPECT_TRUE(log.lines().empty());
}

// A run killed in the middle of a write leaves a last line without its newline. Opening the file
// cuts it back to just after the last newline, or to nothing if there is none, so that the next
// object does not join the fragment.
TEST_F(AnalyticsSinkTest, ACutLastLineIsRemovedBeforeAppending) {
  struct Case {
    const char* name;
    std::string before;
    std::string kept;
  };
  const std::string whole = "{\"status\":\"start\",\"name\":\"a\"}\n";
  const Case cases[] = {
      {"cut after whole lines", whole + whole + "{\"status\":\"comp", whole + whole},
      {"only a cut line", "{\"sta", ""},
      {"cut line longer than a read", whole + std::string(10000, 'x'), whole},
      {"whole lines only", whole, whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "analytics.jsonl";
    WriteText(path, c.before);
    {
      // A new sink is made for each case, because the file's end is repaired when a sink begins to
      // use it.
      FileAnalyticsSink sink(path);
      sink.Initialize();
      sink.Progression("fail", "b");
    }
    EXPECT_EQ(ReadText(path), c.kept + "{\"status\":\"fail\",\"name\":\"b\"}\n");
  }
}

TEST_F(AnalyticsSinkTest, TheFileIsRotatedAtItsLimit) {
  const std::string path = dir / "analytics.jsonl";
  const std::string line = "{\"status\":\"start\",\"name\":\"" + std::string(90, 'n') + "\"}\n";
  FileAnalyticsSink sink(path);
  const long long perLine = static_cast<long long>(line.size());
  // The division rounds down to the whole lines that stay within the limit; each line here is 119
  // bytes long.
  const long long fits = FileAnalyticsSink::kMaxBytes / perLine;
  for (long long i = 0; i < fits * 2 + 3; ++i) {
    sink.Progression("start", std::string(90, 'n'));
    sink.Flush();
    ASSERT_LE(static_cast<long long>(ReadText(path).size()), FileAnalyticsSink::kMaxBytes);
  }
  // Two rotations: the older file holds the previous full one, never more than the limit.
  EXPECT_EQ(static_cast<long long>(ReadText(path + ".1").size()), fits * perLine);
  EXPECT_EQ(static_cast<long long>(ReadText(path).size()), 3 * perLine);
  EXPECT_FALSE(sink.failed());
}

TEST_F(AnalyticsSinkTest, ReportsStopOnceASaveHasFailed) {
  const std::string path = dir / "analytics.jsonl";
  FileAnalyticsSink sink(path);
  sink.Progression("start", "before");
  sink.Flush();
  SaveStatus::Get().Failed(dir / "prefs.json", ENOSPC);
  sink.Progression("start", "while the save fails");
  sink.Flush();
  // The save works again from here on, but the sink must stay stopped: a failure seen once holds
  // for the rest of its life.
  SaveStatus::Get().Saved(dir / "prefs.json");
  sink.Progression("start", "after");
  sink.Flush();
  EXPECT_EQ(ReadText(path), "{\"status\":\"start\",\"name\":\"before\"}\n")
      << "the disk in trouble is left to the save for the rest of the run";
  EXPECT_TRUE(sink.failed());
}

TEST_F(AnalyticsSinkTest, DestroyedFileSinkUninstallsItself) {
  // The address is kept for comparison only and is never dereferenced after the sink is gone.
  const AnalyticsSink* gone = nullptr;
  {
    FileAnalyticsSink sink(dir / "a.jsonl");
    AnalyticsSink::Set(&sink);
    gone = &sink;
  }
  EXPECT_NE(&AnalyticsSink::Installed(), gone);
  AnalyticsSink::Get().Progression("start", "after");  // must not reach the destroyed sink
  // No report reached the sink while it lived, so its file must not exist; creating and installing
  // a sink leaves no trace on the disk.
  EXPECT_FALSE(AtomicFile::Exists(dir / "a.jsonl"));
}

TEST_F(AnalyticsSinkTest, UnopenableFileIsLoggedOnceAndReportsAreDropped) {
  WriteText(dir / "blocked", "a file where a folder should be");
  FileAnalyticsSink sink(dir / "blocked/analytics.jsonl");
  AnalyticsSink::Set(&sink);
  AnalyticsSink::Get().Initialize();
  // Initialize and five reports all meet the same obstacle, but only the first failure may be
  // logged.
  for (int i = 0; i < 5; ++i) AnalyticsSink::Get().Progression("start", "dropped");
  EXPECT_TRUE(sink.failed());
  const auto errors = log.Messages(Severity::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(dir / "blocked"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace rs
