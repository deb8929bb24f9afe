// The engine context of a run (or of a test): owns the state that every part of the engine
// shares and installs it, for its lifetime, as the one `Context` (see Context.h).
//
// Owned here: the clock (Time), the pointer (Input), the user interface's hold on it
// (UiInput), the screen, the table of entry points, the mesh and material libraries, the
// canvas's 2D draw list, audio and haptics. The Engine adds its per-run facilities (the
// preference store, tweens, physics, sequences) and the managers add themselves; both
// leave again when they go. Making a context also puts the render settings and the render
// statistics back to their defaults, so no look of an earlier run is left over.
//
// At most one lives at a time. The Engine makes one for itself when none is installed; a
// test makes one per test (tests/support), so every test starts from a fresh engine state.
#pragma once

#include <memory>

#include "platform/base/Context.h"

namespace rs {

class Audio;
class Canvas2D;
class EntryPoints;
class Haptics;
class MaterialLibrary;
class MeshLibrary;

class EngineContext {
 public:
  EngineContext();
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  Context& context() { return context_; }
  Screen& screen() { return context_.screen(); }

 private:
  struct State;
  Context context_;  // first: installed before the facilities are made, gone after them
  std::unique_ptr<State> state_;
};

}  // namespace rs
