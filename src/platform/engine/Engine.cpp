/*
 * Builds the subsystems of one run, steps them once per frame in a fixed order and takes them down
 * again, with a file-level pointer making the single instance reachable from static calls. The
 * constructor resets the shared clock, input and entry points before it creates the per-run
 * objects. Each frame advances the clock first, because the physics, sequence and tween steps take
 * their deltas from it.
 */
#include "platform/engine/Engine.h"

#include <malloc.h>

#include "platform/base/Assert.h"
#include "platform/base/Context.h"
#include "platform/engine/EngineContext.h"
#include "platform/ui/Canvas.h"
#include "platform/scene/EntryPoints.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/storage/AnalyticsSink.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/time/Sequences.h"
#include "platform/time/Time.h"
#include "platform/base/Trace.h"
#include "platform/time/Tweens.h"
#include "platform/input/UiInput.h"

namespace rs {

namespace {
Engine* gEngine = nullptr;
}

// ownContext_ is the first member, so a context is in place before the body's resets reach for it,
// and one made here is destroyed after every other member.
Engine::Engine(const Config& inConfig)
    : ownContext_(Context::installed() ? nullptr : std::make_unique<EngineContext>()),
      config_(inConfig),
      random_(inConfig.seed) {
  RS_ASSERT(gEngine == nullptr, "only one Engine at a time");
  gEngine = this;
  Time::Reset();
  Input::Reset();
  UiInput::Reset();
  EntryPoints::Get().Clear();
  SetScreenSize(inConfig.screenWidth, inConfig.screenHeight);
  prefs_ = std::make_unique<PreferenceStore>();
  // The rules go in before Load, so they are already set when the file's values arrive.
  prefs_->SetRules(inConfig.prefRules);
  if (!inConfig.prefsPath.empty()) prefs_->Load(inConfig.prefsPath);
  Context::Current().Provide(prefs_.get());
  tweens_ = std::make_unique<Tweens>();
  physics_ = std::make_unique<PhysicsWorld>();
  scene_ = std::make_unique<Scene>();
  sequences_ = std::make_unique<Sequences>(scene_.get());
}

Engine::~Engine() {
  // Sequences hosted by components end before the components go.
  sequences_.reset();
  scene_.reset();
  physics_.reset();
  tweens_.reset();
  // Flushed after the scene is gone, so values stored by dying components are included. Withdraw
  // needs the pointer before reset clears it.
  if (prefs_) prefs_->Flush();
  AnalyticsSink::Get().Flush();
  Context::Current().Withdraw(prefs_.get());
  prefs_.reset();
  EntryPoints::Get().Clear();
  gEngine = nullptr;
}

Engine& Engine::Get() {
  RS_ASSERT(gEngine != nullptr, "the engine was asked for before one was made");
  return *gEngine;
}

bool Engine::exists() { return gEngine != nullptr; }

void Engine::Frame(float inRealSeconds) {
  Time::BeginFrame(inRealSeconds);
  Trace::SetClock(frame_, static_cast<float>(Time::time()));
  // Input: the pointer, then presses on canvas buttons.
  Input::BeginFrame();
  if (onInput) onInput(frame_);
  UiInput::ProcessFrame(*scene_);
  // Physics with trigger callbacks.
  physics_->Step(Time::deltaTime());
  // Components.
  scene_->UpdateComponents();
  // Timed sequences, then tweens.
  sequences_->Step(Time::deltaTime(), Time::unscaledDeltaTime());
  tweens_->Step(Time::deltaTime(), Time::unscaledDeltaTime());
  // End of frame.
  scene_->FlushDestroyed();
  // The save first, then the analytics lines of the frame: the reports never take the
  // disk space the save needs.
  prefs_->FrameFlush();
  AnalyticsSink::Get().Flush();
  if (onDraw) onDraw();
  Time::EndFrame();
  // Counted last, so onInput and the trace clock see 0 during the first frame.
  ++frame_;
}

Random& Engine::random() { return Get().random_; }
void Engine::SetTargetFrameRate(int inFps) { Get().targetFps_ = inFps; }
int Engine::targetFrameRate() { return Get().targetFps_; }
void Engine::SetKeepScreenOn(bool inOn) { Get().keepScreenOn_ = inOn; }
bool Engine::keepScreenOn() { return Get().keepScreenOn_; }
void Engine::CollectMemory() { malloc_trim(0); }

int Engine::screenWidth() { return Screen::Get().width(); }
int Engine::screenHeight() { return Screen::Get().height(); }
// Needs no Engine instance, which lets the constructor call it before the scene exists. The
// canvases are told only once the new size is stored.
void Engine::SetScreenSize(int inWidth, int inHeight) {
  Screen::Get().SetSize(inWidth, inHeight);
  Canvas::ScreenResized();
}

}  // namespace rs
