// Prints one JSON line per level end to stdout (the headless runner's result lines):
// {"level":N,"result":"win"|"lose","money":M,"coins":C,"frames":F}
// `level` is the number the player sees ("Level N": the saved level plus one, extra levels
// included), `money` the level's money score at the end, `coins`
// the saved coin balance after the level, `frames` the frames from the level's load.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/BusListener.h"

namespace rs {

class RunReporter : public BusListener {
 public:
  std::FILE* out = stdout;
  int levelEnds() const { return ends_; }
  int wins() const { return wins_; }

  void Update() override;

 private:
  void Connect(EventManager& ioBus, bool inOn) override;
  void LoadLevel();
  void GameWin(int32_t inCoins);
  void GameLose(int32_t inCoins);
  void Finish(bool inWin);

  int loadFrame_ = 0;
  int shownLevel_ = 1;  // "Level N" of the level loaded last
  int ends_ = 0;
  int wins_ = 0;
  bool pending_ = false;
  bool pendingWin_ = false;
  int pendingLevel_ = 0;
  float pendingMoney_ = 0;
  int pendingFrames_ = 0;
};

}  // namespace rs
