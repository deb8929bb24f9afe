// Watches a running game session frame by frame and checks what must hold across any number
// of levels, whoever plays them (the autopilot, the monkey):
//
// - every frame: the game flow is in one of its five states and the stack's entry 0, the
//   head, is present;
// - at every level end (state 2 win, 3 lose), on the saved files themselves: the coin
//   total never goes down, and the saved level rises by exactly one on a win and stays on
//   a loss;
// - two frames after every load (state 0 entered; destruction happens at frame ends): no
//   object of the previous level's container survives (the masks handed out at the finish
//   sit on the finish's characters, inside it, so they go with it); a lost level comes again
//   in its environment (an extra level is drawn anew); the objects outside the container
//   come back to the same count every time; the stack holds the head alone;
//   live tweens and running sequences stay within a bound and do not grow beyond what the
//   first loads showed, so nothing piles up.
//
// Problems are collected as text (the first few are kept) so a long run reports them all
// at the end instead of stopping at the first.
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "level/LevelManager.h"
#include "market/Market.h"
#include "platform/engine/Engine.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/time/Sequences.h"
#include "platform/time/Tweens.h"
#include "player/PlayerController.h"
#include "soak/RunnerSession.h"

namespace rs::test {

class LevelLoopWatch {
 public:
  // Bounds of what may be alive two frames into a level (the reward screen's coin burst and
  // a level's own looping scenery tweens stay well below).
  size_t maxTweens = 600;
  size_t maxSequences = 64;
  static constexpr size_t kKeptProblems = 20;

  explicit LevelLoopWatch(Scene& ioScene) : scene_(ioScene) {}
  // For a session that starts from a saved level other than the first.
  void StartFromSavedLevel(int inLevel) { saved_.level = inLevel; }

  int levelEnds() const { return wins_ + losses_; }
  int wins() const { return wins_; }
  int losses() const { return losses_; }
  int loads() const { return loads_; }
  int frames() const { return frames_; }
  size_t problemCount() const { return problemCount_; }
  const std::vector<std::string>& problems() const { return problems_; }
  size_t peakTweens() const { return peakTweens_; }
  size_t peakSequences() const { return peakSequences_; }
  size_t permanentObjects() const { return permanent_.value_or(0); }
  size_t peakObjects() const { return peakObjects_; }

  // Call after every frame.
  void AfterFrame() {
    ++frames_;
    peakTweensAnyFrame_ = std::max(peakTweensAnyFrame_, Tweens::Get().ActiveCount());
    peakSequencesAnyFrame_ = std::max(peakSequencesAnyFrame_, Sequences::Get().RunningCount());
    const int state = RunnerSession::GameState();
    if (state < 0 || state > 4) Problem("game state " + std::to_string(state) + " is not one of 0..4");
    CheckHead("a frame");
    if (state != lastState_) {
      if (state == 2 || state == 3) LevelEnded(state == 2);
      if (state == 0) checkLoadIn_ = 2;
    }
    lastState_ = state;
    if (checkLoadIn_ > 0 && --checkLoadIn_ == 0) LevelLoaded();
  }

  std::string Summary() const {
    char line[384];
    std::snprintf(line, sizeof line,
                  "%d level ends (%d won, %d lost), %d loads, %d frames; at loads at most %zu tweens, %zu sequences, "
                  "%zu objects; in any frame at most %zu tweens, %zu sequences",
                  levelEnds(), wins_, losses_, loads_, frames_, peakTweens_, peakSequences_, peakObjects_,
                  peakTweensAnyFrame_, peakSequencesAnyFrame_);
    return line;
  }

 private:
  struct Saved {
    int coin = 0;
    int level = 0;
  };

  void Problem(const std::string& inWhat) {
    ++problemCount_;
    if (problems_.size() < kKeptProblems) {
      problems_.push_back("frame " + std::to_string(Engine::Get().frame()) + ", level end " +
                          std::to_string(levelEnds()) + ": " + inWhat);
    }
  }

  void CheckHead(const char* inWhen) {
    const PlayerController* player = PlayerController::Instance();
    if (player == nullptr) {
      Problem(std::string("no player at ") + inWhen);
    } else if (player->stackObjects.empty() || player->stackObjects[0].get() == nullptr) {
      Problem(std::string("the stack has lost its head at ") + inWhen);
    }
  }

  // The saved values as the file on disk holds them (flushed at the end of every frame).
  std::optional<Saved> ReadSaved() {
    std::string text;
    if (FILE* f = std::fopen((Paths::ConfigDir() + "/prefs.json").c_str(), "rb")) {
      char buffer[4096];
      size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      std::fclose(f);
    } else {
      return Saved{};  // nothing saved yet
    }
    std::map<std::string, int, std::less<>> values;
    std::string problem;
    if (!PreferenceStore::Parse(text, values, &problem)) {
      Problem("prefs.json does not parse: " + problem);
      return std::nullopt;
    }
    Saved s;
    if (auto it = values.find("coin"); it != values.end()) s.coin = it->second;
    if (auto it = values.find("level"); it != values.end()) s.level = it->second;
    return s;
  }

  void LevelEnded(bool inWon) {
    const std::optional<Saved> now = ReadSaved();
    if (inWon) {
      ++wins_;
    } else {
      ++losses_;
    }
    if (!now) return;
    // Looks bought in the market are the one thing that takes coins away.
    const Market* market = Market::Instance();
    const long long spent = market ? market->coinsSpent() : 0;
    if (now->coin + (spent - spentAtLastEnd_) < saved_.coin) {
      Problem("saved coins went down from " + std::to_string(saved_.coin) + " to " + std::to_string(now->coin) +
              " with " + std::to_string(spent - spentAtLastEnd_) + " paid in the market");
    }
    spentAtLastEnd_ = spent;
    const int expectedLevel = saved_.level + (inWon ? 1 : 0);
    if (now->level != expectedLevel) {
      Problem(std::string(inWon ? "a win" : "a loss") + " left the saved level at " + std::to_string(now->level) +
              " instead of " + std::to_string(expectedLevel));
    }
    saved_ = *now;
    lastEndWon_ = inWon;
    endedSinceLoad_ = true;
  }

  void LevelLoaded() {
    ++loads_;
    CheckHead("a load");
    const PlayerController* player = PlayerController::Instance();
    if (player != nullptr && player->stackObjects.size() != 1) {
      Problem("the stack holds " + std::to_string(player->stackObjects.size()) + " entries after a load");
    }
    // What the previous level left must be gone.
    int survivors = 0;
    std::string example;
    for (const ObjRef& r : previousLevel_) {
      if (const GameObject* o = r.get()) {
        if (survivors++ == 0) example = o->name();
      }
    }
    if (survivors > 0) {
      Problem(std::to_string(survivors) + " objects of the previous level survived its unload (e.g. \"" + example + "\")");
    }
    const LevelManager* levels = LevelManager::Instance();
    const GameObject* container = levels ? levels->GarbageObject.get() : nullptr;
    if (container == nullptr) {
      Problem("the level container is gone");
      return;
    }
    // A lost level comes again in the same environment; only a lost extra level is drawn
    // anew from the extra levels.
    if (endedSinceLoad_ && !lastEndWon_) {
      if (!lastFromPro_ && levels->currentLevelName() != lastLevelName_) {
        Problem("a loss was followed by \"" + levels->currentLevelName() + "\" instead of a restart of \"" +
                lastLevelName_ + "\"");
      }
      if (lastFromPro_ && !levels->currentFromProList()) {
        Problem("a lost extra level was followed by the ordinary level \"" + levels->currentLevelName() + "\"");
      }
      if (levels->currentEnvironmentName() != lastEnvironmentName_) {
        Problem("a restart moved from environment \"" + lastEnvironmentName_ + "\" to \"" +
                levels->currentEnvironmentName() + "\"");
      }
    }
    lastLevelName_ = levels->currentLevelName();
    lastEnvironmentName_ = levels->currentEnvironmentName();
    lastFromPro_ = levels->currentFromProList();
    endedSinceLoad_ = false;

    previousLevel_.clear();
    std::vector<const GameObject*> walk{container};
    size_t inContainer = 0;
    while (!walk.empty()) {
      const GameObject* o = walk.back();
      walk.pop_back();
      ++inContainer;
      if (o != container) previousLevel_.emplace_back(const_cast<GameObject*>(o));
      for (int i = 0; i < o->childCount(); ++i) walk.push_back(o->child(i));
    }
    const size_t total = scene_.ObjectCount();
    const size_t outside = total - inContainer;
    if (!permanent_) {
      permanent_ = outside;
    } else if (outside != *permanent_) {
      Problem("objects outside the level container: " + std::to_string(outside) + " after this load, " +
              std::to_string(*permanent_) + " after the first");
    }
    peakObjects_ = std::max(peakObjects_, total);

    const size_t tweens = Tweens::Get().ActiveCount();
    const size_t sequences = Sequences::Get().RunningCount();
    peakTweens_ = std::max(peakTweens_, tweens);
    peakSequences_ = std::max(peakSequences_, sequences);
    if (tweens > maxTweens) Problem(std::to_string(tweens) + " live tweens two frames into a level");
    if (sequences > maxSequences) Problem(std::to_string(sequences) + " running sequences two frames into a level");
    // After the first loads have shown what levels start with, more means a pile-up.
    if (loads_ <= kBaselineLoads) {
      baselineTweens_ = std::max(baselineTweens_, tweens);
      baselineSequences_ = std::max(baselineSequences_, sequences);
    } else {
      if (tweens > baselineTweens_ + kGrowthAllowance) {
        Problem(std::to_string(tweens) + " live tweens two frames into a level, at most " +
                std::to_string(baselineTweens_) + " in the first " + std::to_string(kBaselineLoads) + " loads");
      }
      if (sequences > baselineSequences_ + kGrowthAllowance) {
        Problem(std::to_string(sequences) + " running sequences two frames into a level, at most " +
                std::to_string(baselineSequences_) + " in the first " + std::to_string(kBaselineLoads) + " loads");
      }
    }
  }

  Scene& scene_;
  int lastState_ = -1;
  int checkLoadIn_ = 0;
  int wins_ = 0;
  int losses_ = 0;
  long long spentAtLastEnd_ = 0;
  int loads_ = 0;
  int frames_ = 0;
  bool lastEndWon_ = true;
  bool endedSinceLoad_ = false;  // a level end came between the last load and this one
  std::string lastLevelName_;
  std::string lastEnvironmentName_;
  bool lastFromPro_ = false;
  Saved saved_;
  std::vector<ObjRef> previousLevel_;
  std::optional<size_t> permanent_;
  size_t peakObjects_ = 0;
  size_t peakTweens_ = 0;
  size_t peakSequences_ = 0;
  size_t peakTweensAnyFrame_ = 0;
  size_t peakSequencesAnyFrame_ = 0;
  static constexpr int kBaselineLoads = 20;
  static constexpr size_t kGrowthAllowance = 16;
  size_t baselineTweens_ = 0;
  size_t baselineSequences_ = 0;
  size_t problemCount_ = 0;
  std::vector<std::string> problems_;
};

}  // namespace rs::test
