// Sound effects: one clip per game event on its source, and a click for every button that
// existed when the manager started.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "feedback/SoundManager.h"
#include "platform/feedback/Audio.h"
#include "platform/feedback/AudioClip.h"
#include "platform/feedback/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"

namespace rs {
namespace {

using Id = SoundCategoryId;

// Tests compare clips by name alone, so each one can hold the same 441 equal samples.
std::shared_ptr<AudioClip> Clip(const char* inName) {
  return AudioClip::FromSamples(inName, std::vector<int16_t>(441, 1000));
}

// What was played: "source:clip" per one-shot, oldest first.
std::vector<std::string> Plays() {
  // The record lives in Audio and not in the fixture, so this returns what was played since the
  // last ClearRecord. A coin played on source 1 reads "1:coin".
  std::vector<std::string> out;
  for (const Audio::PlayRecord& r : Audio::Get().plays()) out.push_back(std::to_string(r.source) + ":" + r.clip);
  return out;
}

// The manager answers bus events as soon as SetUp is done, but it wires buttons only when it
// starts, which takes a Frame. Tests about clicks therefore create their buttons first and run a
// frame before pressing.
class SoundEffects : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine;
  EventManager* bus = nullptr;
  SoundManager* sound = nullptr;
  // Clips outlive the scene, as the asset set's do.
  std::vector<std::shared_ptr<AudioClip>> clips;

  // Growing the vector moves the shared pointers and not the clips they hold, so raw pointers
  // handed out earlier stay valid.
  AudioClip* Make(const char* inName) {
    clips.push_back(Clip(inName));
    return clips.back().get();
  }

  // A bus, a manager with two sources and every category active with two candidates, the
  // second one selected.
  void SetUp() override {
    Audio::Get().ClearRecord();
    Audio::Get().SetPaused(false);
    engine = std::make_unique<Engine>(Engine::Config{});
    Scene& scene = engine->scene();
    bus = scene.CreateObject("Bus")->AddComponent<EventManager>();
    GameObject* root = scene.CreateObject("SoundManager");
    sound = root->AddComponent<SoundManager>();
    for (int i = 0; i < 2; ++i) {
      auto* source = scene.CreateObject("Source" + std::to_string(i), root)->AddComponent<AudioSource>();
      source->sourceIndex = i;
      sound->audioSources.emplace_back(source);
    }
    // Paired with the categories by index, so the names must follow the order of the categories
    // and there must be one for each.
    const char* names[] = {"click", "coin", "thud", "load", "start", "win", "lose"};
    for (size_t i = 0; i < sound->categories.size(); ++i) {
      SoundCategory& c = sound->categories[i];
      c.isActive = true;
      // The candidate that is not selected carries a 0 at its end: "coin0" in a result would mean
      // that selectedIndex was ignored.
      c.clips = {Make((std::string(names[i]) + "0").c_str()), Make(names[i])};
      c.selectedIndex = 1;
    }
    sound->otherAudioClips = {Make("pop"), Make("swish")};
  }
  void TearDown() override {
    // clips is declared after engine and would be destroyed before it. Resetting here makes the
    // scene go while its clips still exist.
    engine.reset();
    Audio::Get().SetPaused(false);
    Audio::Get().ClearRecord();
  }
  void Frame() { engine->Frame(1.0f / 60.0f); }
};

TEST_F(SoundEffects, EachEventPlaysItsSelectedClipOnItsSource) {
  const struct {
    void (*raise)(EventManager&);
    const char* played;
  } cases[] = {
      {[](EventManager& b) { b.Collectible(0); }, "1:coin"},
      {[](EventManager& b) { b.Obstacle(); }, "1:thud"},
      {[](EventManager& b) { b.GameWin(50); }, "0:win"},
      {[](EventManager& b) { b.GameLose(50); }, "0:lose"},
      {[](EventManager& b) { b.LoadLevel(); }, "0:load"},
      {[](EventManager& b) { b.TapToPlay(); }, "0:start"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so the comparison also proves that one event plays exactly one clip.
    Audio::Get().ClearRecord();
    c.raise(*bus);
    EXPECT_EQ(Plays(), std::vector<std::string>{c.played});
  }
}

TEST_F(SoundEffects, InactiveCategoriesStaySilentWithoutReadingTheirLists) {
  for (SoundCategory& c : sound->categories) c.isActive = false;
  sound->category(Id::ClickButton).isActive = true;
  sound->category(Id::Collectible).clips.clear();
  sound->category(Id::GameWin).clips.clear();
  // With both pickup categories off, one source is enough.
  sound->audioSources.resize(1);
  bus->Collectible(0);
  bus->Obstacle();
  bus->GameWin(50);
  bus->GameLose(50);
  bus->LoadLevel();
  bus->TapToPlay();
  EXPECT_TRUE(Plays().empty());
  sound->PlaySoundEffect(0, 1);  // the scene's hook has no flag of its own
  EXPECT_EQ(Plays(), std::vector<std::string>{"0:swish"});
}

TEST_F(SoundEffects, IndexesOutsideTheirListsPlayNothing) {
  // With two candidates the valid indexes are 0 and 1: 2 is the first past the end and -1 lies
  // below the start.
  sound->category(Id::Collectible).selectedIndex = 2;
  sound->category(Id::GameWin).selectedIndex = -1;
  bus->Collectible(0);
  bus->GameWin(50);
  sound->audioSources.resize(1);
  bus->Obstacle();  // source 1 is gone
  // Source 0 still exists, so this call fails on its clip alone, as only clips 0 and 1 are there.
  // The next two name a valid clip and fail on the source.
  sound->PlaySoundEffect(0, 2);
  sound->PlaySoundEffect(-1, 0);
  sound->PlaySoundEffect(5, 0);
  EXPECT_TRUE(Plays().empty());
}

TEST_F(SoundEffects, TwoPickupsInOneFramePlayTwice) {
  bus->Collectible(0);
  bus->Collectible(0);
  EXPECT_EQ(Plays(), (std::vector<std::string>{"1:coin", "1:coin"}));
}

TEST_F(SoundEffects, PlaySoundEffectIsAnEntryPoint) {
  ASSERT_TRUE(EntryPoints::Get().Call("SoundManager.PlaySoundEffect", std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(Plays(), std::vector<std::string>{"1:pop"});
  // Arguments arrive as text. One that is no number makes Call return false, and the play count
  // stays at 1.
  EXPECT_FALSE(EntryPoints::Get().Call("SoundManager.PlaySoundEffect", std::vector<std::string>{"x", "0"}));
  EXPECT_EQ(Plays().size(), 1u);
}

TEST_F(SoundEffects, ButtonsPresentAtStartClickAfterTheirOwnAction) {
  Scene& scene = engine->scene();
  // A hidden button is wired too; its own action runs before the click.
  GameObject* hidden = scene.CreateObject("hidden");
  auto* button = hidden->AddComponent<Button>();
  std::vector<std::string> order;
  EntryPoints::Get().Register("Test.Action", [&order](const EntryArgs&) { order.push_back("action"); });
  button->onClickTarget = "Test.Action";
  hidden->SetActive(false);
  Frame();  // Start: wiring
  hidden->SetActive(true);
  // Added after the wiring, so it runs behind the click listener and already finds one play in the
  // record.
  button->AddListener([&order](Button&) { order.push_back("after click: " + std::to_string(Plays().size())); });
  ASSERT_TRUE(button->Press());
  EXPECT_EQ(Plays(), std::vector<std::string>{"0:click"});
  EXPECT_EQ(order, (std::vector<std::string>{"action", "after click: 1"}));

  // Buttons made after the start, and a flag changed after it, change nothing.
  auto* late = scene.CreateObject("late")->AddComponent<Button>();
  // The flag counts only at wiring time: the wired button goes on clicking with it off, and the
  // extra frame does not wire the late one.
  sound->category(Id::ClickButton).isActive = false;
  Frame();
  Audio::Get().ClearRecord();
  late->Press();
  EXPECT_TRUE(Plays().empty());
  button->Press();
  EXPECT_EQ(Plays(), std::vector<std::string>{"0:click"});
  // The action refers to the local order, and the registry outlives this test, so the entry has to
  // go before order does.
  EntryPoints::Get().Unregister("Test.Action");
}

TEST_F(SoundEffects, ClickSoundsOffAtStartWireNothing) {
  sound->category(Id::ClickButton).isActive = false;
  auto* button = engine->scene().CreateObject("b")->AddComponent<Button>();
  // The manager starts in this frame with the flag off and adds no listener, so turning the flag
  // on later has nothing to switch on.
  Frame();
  sound->category(Id::ClickButton).isActive = true;
  button->Press();
  EXPECT_TRUE(Plays().empty());
  EXPECT_EQ(button->listenerCount(), 0u);
}

TEST_F(SoundEffects, PlaysWhilePausedAreRecordedAsNotHeard) {
  Audio::Get().SetPaused(true);
  bus->TapToPlay();
  ASSERT_EQ(Audio::Get().plays().size(), 1u);
  EXPECT_TRUE(Audio::Get().plays()[0].paused);
}

TEST_F(SoundEffects, DisabledManagerHearsNoEventsAndAButtonOutlivingItStaysSilent) {
  auto* button = engine->scene().CreateObject("b")->AddComponent<Button>();
  Frame();
  sound->SetEnabled(false);
  bus->GameWin(50);
  EXPECT_TRUE(Plays().empty());
  sound->SetEnabled(true);
  bus->GameWin(50);
  // One entry and not two: the win raised while disabled was not kept for later, and enabling
  // again did not subscribe twice.
  EXPECT_EQ(Plays(), std::vector<std::string>{"0:win"});
  // The button sits on an object of its own and survives this. Its press must succeed without
  // reaching the destroyed manager.
  engine->scene().Destroy(sound->gameObject());
  Frame();
  Audio::Get().ClearRecord();
  EXPECT_TRUE(button->Press());
  EXPECT_TRUE(Plays().empty());
}

}  // namespace
}  // namespace rs
