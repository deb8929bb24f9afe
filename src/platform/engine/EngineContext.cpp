/*
 * Creates one set of shared engine objects and registers their addresses with the context, through
 * which other code looks them up. The set sits on the heap behind a private struct, so the
 * addresses hold until the destructor frees it.
 */
#include "platform/engine/EngineContext.h"

#include "platform/feedback/Audio.h"
#include "platform/feedback/Haptics.h"
#include "platform/input/Input.h"
#include "platform/input/UiInput.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"
#include "platform/scene/EntryPoints.h"
#include "platform/time/Time.h"

namespace rs {

struct EngineContext::State {
  Time::Clock clock;
  Input::Pointer pointer;
  UiInput::Capture capture;
  EntryPoints entryPoints;
  MeshLibrary meshes;
  MaterialLibrary materials;
  Canvas2D canvas2D;
  Audio audio;
  Haptics haptics;
};

EngineContext::EngineContext() : state_(std::make_unique<State>()) {
  State& s = *state_;
  context_.Provide(&s.clock);
  context_.Provide(&s.pointer);
  context_.Provide(&s.capture);
  context_.Provide(&s.entryPoints);
  context_.Provide(&s.meshes);
  context_.Provide(&s.materials);
  context_.Provide(&s.canvas2D);
  context_.Provide(&s.audio);
  context_.Provide(&s.haptics);
  // These values live outside State, so making a new State would not clear them.
  RenderSettings::Reset();
  RenderStats::drawCalls = 0;
  RenderStats::frameMs = 0;
  RenderStats::renderMs = 0;
  RenderStats::sceneScale = 1;
}

EngineContext::~EngineContext() {
  // The sky material belongs to this context's library.
  RenderSettings::skybox = nullptr;
  // Destroys State's members in reverse order, haptics first and the clock last, while context_
  // still exists.
  state_.reset();
}

}  // namespace rs
