// A bus listener that follows the run of each level and nothing else: the tap that starts
// it, and its end, a win and a loss taken alike. For the components that switch something
// on for the run and off when it is over.
#pragma once

#include <cstdint>

#include "core/BusListener.h"

namespace rs {

class RunListener : public BusListener {
 protected:
  // OnTapToPlay.
  virtual void RunStarted() = 0;
  // OnGameWin or OnGameLose (the coins they carry do not matter here).
  virtual void RunEnded() = 0;

 private:
  void Connect(EventManager& ioBus, bool inOn) final;
  void TapToPlay() { RunStarted(); }
  void GameOver(int32_t) { RunEnded(); }
};

}  // namespace rs
