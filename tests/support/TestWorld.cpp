/*
 * Drives a headless engine one fixed frame at a time. Each scene builder starts by replacing the
 * engine, so a test needs one of them, or MakeEngine, before it steps. Step parks the wanted input
 * in pending_, and the engine's input hook runs it inside that frame; the pointer helpers are
 * single frames built on this.
 */
#include "support/TestWorld.h"

#include <cmath>
#include <utility>

#include "app/GameScene.h"
#include "platform/feedback/Audio.h"
#include "platform/feedback/Haptics.h"
#include "platform/input/Input.h"
#include "platform/scene/EntryPoints.h"
#include "platform/storage/PreferenceStore.h"

namespace rs::test {

TestWorld::~TestWorld() { EndEngine(); }

void TestWorld::MakeEngine(const Engine::Config& inConfig) {
  EndEngine();
  engine = std::make_unique<Engine>(inConfig);
  Audio::Get().SetDevice(&backend_.audio());
  Haptics::Get().SetRumbleDevice(&backend_.rumble());
  engine->onInput = [this](int) {
    if (!pending_) return;
    // The feed is moved out and pending_ cleared before the call, so it runs in one frame only.
    // The explicit null is needed because a moved-from std::function need not be empty.
    std::function<void()> feed = std::move(pending_);
    pending_ = nullptr;
    feed();
  };
  engine->onDraw = [this] { backend_.Draw(engine->scene()); };
}

void TestWorld::EndEngine() {
  // Makes a second call harmless: both MakeEngine and the destructor come through here. The
  // devices are taken out because they point into backend_, which dies with this object.
  if (!engine) return;
  engine.reset();
  Audio::Get().SetDevice(nullptr);
  Haptics::Get().SetRumbleDevice(nullptr);
}

void TestWorld::BuildCore(const Engine::Config& inConfig) {
  MakeEngine(inConfig);
  GameScene::BuildCore(scene());
}

void TestWorld::BuildRunner(int inSavedLevel, const std::string& inLevelsDir) {
  MakeEngine();
  if (inSavedLevel != 0) engine->prefs().SetInt("level", inSavedLevel);
  std::string report;
  ASSERT_TRUE(GameScene::BuildRunner(scene(), GameSceneOptions{inLevelsDir}, &report)) << report;
}

void TestWorld::BuildThrow() {
  MakeEngine();
  std::string report;
  ASSERT_TRUE(GameScene::BuildThrow(scene(), &report)) << report;
}

BusRecorder* TestWorld::RecordBus() { return scene().CreateObject("recorder")->AddComponent<BusRecorder>(); }

void TestWorld::Step(std::function<void()> inInput) {
  pending_ = std::move(inInput);
  engine->Frame(kFrame);
}

void TestWorld::Frames(int inCount) {
  for (int i = 0; i < inCount; ++i) Step();
}

// Rounds to the nearest frame: 0.26 s is 15.6 frames and runs 16.
void TestWorld::Seconds(float inSeconds) { Frames(static_cast<int>(std::lround(inSeconds * 60.0f))); }

bool TestWorld::RunUntil(const std::function<bool()>& inDone, float inMaxSeconds) {
  // The limit is cut down to whole frames: 0.26 s allows 15. The condition is tested before each
  // frame and once after the last, so one that already holds costs no frame.
  const int limit = static_cast<int>(inMaxSeconds * 60.0f);
  for (int i = 0; i < limit; ++i) {
    if (inDone()) return true;
    Step();
  }
  return inDone();
}

void TestWorld::Press(Vec2 inAt) {
  Step([inAt] { Input::FeedPointerDown(inAt); });
}

void TestWorld::MoveTo(Vec2 inAt) {
  Step([inAt] { Input::FeedPointerMove(inAt); });
}

void TestWorld::Release(Vec2 inAt) {
  Step([inAt] { Input::FeedPointerUp(inAt); });
}

void TestWorld::Tap(Vec2 inAt) {
  // Down and up arrive in the same frame, unlike a Press followed by a Release, which takes two.
  Step([inAt] {
    Input::FeedPointerDown(inAt);
    Input::FeedPointerUp(inAt);
  });
}

bool TestWorld::Call(const std::string& inName, std::vector<std::string> inArgs) {
  return EntryPoints::Get().Call(inName, inArgs);
}

}  // namespace rs::test
