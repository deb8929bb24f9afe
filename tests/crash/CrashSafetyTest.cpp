// Saved data survives the game being killed in the middle of saving.
//
// The executable runs headless on a script that gains coins, flips the sound and vibration
// switches and saves the record, frame after frame, so prefs.json and Data.json are
// rewritten every frame. Once a run has visibly started saving it is killed with SIGKILL
// after a random delay, 200 times over, each run starting from what the last one left.
// After every kill both files must parse and hold the state at the end of one whole frame
// of the script: the coin total fixes how many frames were saved, and the switches must
// match that same frame (a torn or mixed write could not). Coins never go down between
// runs, nothing is ever kept aside as corrupt, and a run always starts from the values the
// killed one saved.
//
// A second script shops as well: it buys a look in its first frame and puts on that look
// and the default one by turns, so the market's keys change every frame together with the
// coins and must always belong to the same frame as they do.
//
// Several runs go at once (one folder each) to keep the wall time down on small machines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/JsonManager.h"
#include "core/JsonSaveDataClass.h"
#include "platform/storage/PreferenceStore.h"

extern char** environ;

namespace rs {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 200;
constexpr int kScriptFrames = 4000;        // far more than a run lives
constexpr int kCoinsPerFrame = 5;
constexpr int kSoundEvery = 3;             // frames between presses of the sound switch
constexpr int kVibrateEvery = 4;
constexpr int kMaxKillDelayMicros = 40000;  // after the first write of a run
constexpr auto kStartTimeout = std::chrono::seconds(60);

// What the preference file holds at the end of a frame of a script: the values of the keys
// the script changes (a key never written reads 0).
using Saved = std::map<std::string, int>;

std::string Describe(const Saved& s) {
  std::string text;
  for (const auto& [k, v] : s) text += (text.empty() ? "" : ", ") + k + " " + std::to_string(v);
  return text;
}

// A script, run again and again from what the last run left.
struct Scenario {
  const char* name;
  Saved seed;                                  // in prefs.json before the first run
  std::string (*script)();
  Saved (*after)(const Saved& inStart, int inFrame);  // the state after frame inFrame (1 and more)
  int (*spent)(const Saved& inStart);          // coins a run from inStart spends in its first frame
};

Saved Switches(const Saved& inStart, int inFrame) {
  Saved s = inStart;
  s["coin"] += kCoinsPerFrame * inFrame;
  if ((inFrame / kSoundEvery) % 2 == 1) s["sound"] ^= 1;
  if ((inFrame / kVibrateEvery) % 2 == 1) s["vibrate"] ^= 1;
  return s;
}

std::string SwitchesScript() {
  std::ostringstream s;
  s << "# coins, switches and the record, saved every frame\n";
  for (int f = 1; f <= kScriptFrames; ++f) {
    s << "at " << f << " call EventManager.JustGainCoin " << kCoinsPerFrame << " 0 0 0\n";
    if (f % kSoundEvery == 0) s << "at " << f << " call UIManager.SoundOnOff\n";
    if (f % kVibrateEvery == 0) s << "at " << f << " call UIManager.VibrateOnOff\n";
    s << "at " << f << " call JsonManager.SaveData\n";
  }
  return s.str();
}

// The market script: a look of the bundled catalogue for 200 coins, and the default mask.
constexpr const char* kLook = "mask_sky";
constexpr int kLookPrice = 200;
constexpr const char* kOwned = "market.owned.mask_sky";
constexpr const char* kWornLook = "market.equip.mask_sky";
constexpr const char* kWornDefault = "market.equip.mask_classic";

Saved Shopping(const Saved& inStart, int inFrame) {
  Saved s = inStart;
  s["coin"] += kCoinsPerFrame * inFrame - (inStart.at(kOwned) == 1 ? 0 : kLookPrice);
  s[kOwned] = 1;
  // Odd frames wear the look, even frames the default.
  s[kWornLook] = inFrame % 2;
  s[kWornDefault] = 1 - inFrame % 2;
  return s;
}

std::string ShoppingScript() {
  std::ostringstream s;
  s << "# a purchase, then the look and the default by turns, with coins, saved every frame\n";
  s << "at 1 call Market.Buy " << kLook << "\n";
  for (int f = 1; f <= kScriptFrames; ++f) {
    s << "at " << f << " call EventManager.JustGainCoin " << kCoinsPerFrame << " 0 0 0\n";
    s << "at " << f << " call Market.Equip " << (f % 2 == 1 ? kLook : "mask_classic") << "\n";
    s << "at " << f << " call JsonManager.SaveData\n";
  }
  return s.str();
}

const Scenario kSwitches{"switches", {{"coin", 0}, {"sound", 0}, {"vibrate", 0}}, SwitchesScript, Switches,
                         [](const Saved&) { return 0; }};
const Scenario kShopping{"market",
                         {{"coin", 1000}, {kOwned, 0}, {kWornLook, 0}, {kWornDefault, 0}},
                         ShoppingScript,
                         Shopping,
                         [](const Saved& inStart) { return inStart.at(kOwned) == 1 ? 0 : kLookPrice; }};

std::optional<std::string> ReadFile(const fs::path& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

pid_t Spawn(const std::vector<std::string>& inArgs) {
  std::vector<char*> argv;
  for (const std::string& a : inArgs) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// One folder of saved data, killed again and again.
class Victim {
 public:
  Victim(fs::path inDir, uint32_t inSeed, const Scenario& inScenario)
      : dir_(std::move(inDir)), random_(inSeed), scenario_(&inScenario), start_(inScenario.seed) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "script.txt") << inScenario.script();
    std::ofstream prefs(dir_ / "prefs.json");
    prefs << "{";
    for (auto it = start_.begin(); it != start_.end(); ++it) {
      prefs << (it == start_.begin() ? "" : ", ") << "\"" << it->first << "\": " << it->second;
    }
    prefs << "}\n";
    record_.VarString = "runstack";  // what the scene puts in the record
  }

  int kills() const { return kills_; }
  int framesSaved() const { return framesSaved_; }
  const std::vector<std::string>& failures() const { return failures_; }

  // Runs the game once and kills it while it saves. False when the run could not be checked.
  bool RunOnce() {
    const fs::path prefs = dir_ / "prefs.json";
    const std::optional<std::string> before = ReadFile(prefs);
    const pid_t pid = Spawn({RUNSTACK_BINARY, "--headless", "--data-dir", dir_.string(), "--frames", "1000000",
                             "--script", (dir_ / "script.txt").string()});
    if (pid <= 0) return Fail("cannot start " + std::string(RUNSTACK_BINARY));

    // Wait for the first write of this run, then let it go on saving for a random while.
    const auto deadline = Clock::now() + kStartTimeout;
    for (;;) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return Fail("the game ended by itself, status " + std::to_string(status));
      const std::optional<std::string> now = ReadFile(prefs);
      if (now && now != before) break;
      if (Clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return Fail("no save within " + std::to_string(kStartTimeout.count()) + " s of the start");
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, kMaxKillDelayMicros)(random_)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return Fail("the game was not killed but ended by itself");
    ++kills_;
    return Check();
  }

 private:
  bool Fail(const std::string& inWhat) {
    failures_.push_back(dir_.filename().string() + ", kill " + std::to_string(kills_ + 1) + ": " + inWhat);
    return false;
  }

  bool Check() {
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().find(".corrupt") != std::string::npos) {
        return Fail("a saved file was found unreadable and kept aside: " + e.path().filename().string());
      }
    }
    const std::optional<std::string> prefsText = ReadFile(dir_ / "prefs.json");
    if (!prefsText) return Fail("prefs.json is gone");
    std::map<std::string, int, std::less<>> values;
    std::string problem;
    if (!PreferenceStore::Parse(*prefsText, values, &problem)) return Fail("prefs.json does not parse: " + problem);
    Saved found;
    for (const auto& [key, unused] : start_) {
      const auto it = values.find(key);
      found[key] = it == values.end() ? 0 : it->second;
    }

    // The coins say how many frames of this run were saved; the other keys must agree.
    const int gained = found["coin"] - start_["coin"] + scenario_->spent(start_);
    if (gained <= 0 || gained % kCoinsPerFrame != 0 || gained / kCoinsPerFrame > kScriptFrames) {
      return Fail("coins went from " + std::to_string(start_["coin"]) + " to " + std::to_string(found["coin"]) +
                  ", which no whole frame of the script gives");
    }
    const int frame = gained / kCoinsPerFrame;
    const Saved expected = scenario_->after(start_, frame);
    if (!(found == expected)) {
      return Fail("prefs.json holds " + Describe(found) + ", but frame " + std::to_string(frame) + " saves " +
                  Describe(expected));
    }

    const std::optional<std::string> dataText = ReadFile(dir_ / "Data.json");
    if (!dataText) return Fail("Data.json is missing although the record was saved before the coins");
    JsonSaveDataClass record;
    std::string error;
    if (!JsonManager::Parse(*dataText, record, &error)) return Fail("Data.json does not parse: " + error);
    if (!(record == record_)) return Fail("Data.json holds a record the game never saved");

    framesSaved_ += frame;
    start_ = found;  // the next run must go on from here
    return true;
  }

  fs::path dir_;
  std::mt19937 random_;
  const Scenario* scenario_;
  Saved start_;
  JsonSaveDataClass record_;
  int kills_ = 0;
  int framesSaved_ = 0;
  std::vector<std::string> failures_;
};

class ScratchRoot {
 public:
  ScratchRoot() {
    std::string pattern = (fs::temp_directory_path() / "runstack-crash-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchRoot() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Kills runs of the scenario kKills times over, a few folders at once.
void KillWhileSaving(const Scenario& inScenario) {
  ScratchRoot root;
  ASSERT_FALSE(root.path().empty());
  const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
  std::vector<Victim> victims;
  for (int w = 0; w < workers; ++w) {
    victims.emplace_back(root.path() / ("run" + std::to_string(w)), 1000u + static_cast<uint32_t>(w), inScenario);
  }

  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    const int share = kKills / workers + (w < kKills % workers ? 1 : 0);
    threads.emplace_back([&victim = victims[static_cast<size_t>(w)], share] {
      for (int i = 0; i < share; ++i) {
        if (!victim.RunOnce()) return;  // the first failure of a folder ends its runs
      }
    });
  }
  for (std::thread& t : threads) t.join();

  int kills = 0;
  int frames = 0;
  for (const Victim& v : victims) {
    kills += v.kills();
    frames += v.framesSaved();
    for (const std::string& f : v.failures()) ADD_FAILURE() << f;
  }
  EXPECT_EQ(kills, kKills);
  // The delays must have let runs save more than one frame, or the kills landed too early.
  EXPECT_GT(frames, kills);
  std::printf("[ crash    ] %s: %d kills survived, %d frames of saves kept, %d at a time\n", inScenario.name, kills,
              frames, workers);
}

TEST(CrashSafety, SavedDataSurvivesTwoHundredKillsWhileSaving) { KillWhileSaving(kSwitches); }

TEST(CrashSafety, MarketStateSurvivesTwoHundredKillsWhileShopping) { KillWhileSaving(kShopping); }

}  // namespace
}  // namespace rs
