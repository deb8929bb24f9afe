// The level being played, as the game flow states need it: its index, to log and report
// the level number, and a way to have a lost level played again. The level loader
// (level/LevelManager) is it; the states sit below the loader and reach it only here.
#pragma once

#include <cstdint>

#include "platform/base/Manager.h"

namespace rs {

class LevelInPlay : public Manager<LevelInPlay> {
 public:
  // Index of the level in the list it came from.
  virtual int32_t levelIndex() const = 0;
  // The next load builds the same level again.
  virtual void RepeatOnNextLoad() = 0;

 protected:
  LevelInPlay() = default;
  ~LevelInPlay() = default;
};

}  // namespace rs
