// The five states of `StateMachineGame`, one component per state object. Entry actions run
// in OnEnable, leave actions in OnDisable.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

// 0: stop every tween without completing it, then raise OnLoadLevel.
class State00GameEnabled : public Component {
 public:
  void OnEnable() override;
};

// 1: log "Game started N" and report the level start.
class State01GameStart : public Component {
 public:
  void OnEnable() override;
};

// 2: report the level completed.
class State02GameWin : public Component {
 public:
  void OnEnable() override;
};

// 3: report the level failed; the next load repeats the level.
class State03GameLose : public Component {
 public:
  void OnEnable() override;
};

// 4: request state 0 at once; on leaving, ask for a memory collection.
class State04GameDisabled : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

// The level number that the states log and report: the loader's `_level` + 1.
int CurrentLevelNumber();

}  // namespace rs
