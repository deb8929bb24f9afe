// The monkey: 100,000 frames of random input on the runner game, with a fixed seed.
//
// Nobody plays properly. Each frame may bring a tap anywhere (on or off the screen), a
// finger that lands, wanders and lifts over many frames, a tap on a random button of the
// canvas (shown or hidden, interactable or not), or a direct call of a random entry point
// of the user interface, sometimes twice in one frame or on two frames in a row; calls
// come thicker in the frames right after a change of the game's state, when screens are
// sliding. The level plays on under all of it: the runner runs, collects what lies in its
// way and reaches the finish, so levels end, reload and restart over and over.
//
// Nothing may crash or trip a sanitizer, and LevelLoopWatch's invariants must hold
// throughout: a valid state, the stack's head, saved coins that never go down, a saved
// level that follows the wins, nothing left over from earlier levels, no pile-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/scene/EntryPoints.h"
#include "platform/input/Input.h"
#include "platform/ui/UiElement.h"
#include "soak/LevelLoopWatch.h"
#include "soak/RunnerSession.h"

namespace rs::test {
namespace {

constexpr int kFrames = 100000;
constexpr uint32_t kSeed = 8080;
constexpr int kBusyFramesAfterAChange = 40;  // frames of thicker calls after a state change

class Monkey {
 public:
  explicit Monkey(Scene& inScene) : scene_(inScene), random_(kSeed) {
    for (const std::string& name : EntryPoints::Get().Names()) {
      if (name.rfind("UIManager.", 0) == 0) operations_.push_back(name);
    }
  }

  const std::vector<std::string>& operations() const { return operations_; }
  int calls() const { return calls_; }
  int callsOf(const std::string& inName) const {
    const auto it = callsOf_.find(inName);
    return it == callsOf_.end() ? 0 : it->second;
  }
  int taps() const { return taps_; }
  int buttonTaps() const { return buttonTaps_; }
  int drags() const { return drags_; }

  // The input stage of one frame.
  void Feed(int inFrame) {
    const int state = RunnerSession::GameState();
    if (state != lastState_) busyUntil_ = inFrame + kBusyFramesAfterAChange;
    lastState_ = state;
    const bool busy = inFrame < busyUntil_;

    if (repeat_.empty() == false) {  // the second half of a double press, one frame late
      Call(repeat_);
      repeat_.clear();
    }
    if (fingerDown_) {
      if (Chance(0.04)) {
        Input::FeedPointerUp(finger_);
        fingerDown_ = false;
      } else if (Chance(0.7)) {
        finger_ += Vec2(Uniform(-60.0f, 60.0f), Uniform(-30.0f, 30.0f));
        Input::FeedPointerMove(finger_);
      }
    }
    const float roll = Uniform(0.0f, 1.0f);
    if (roll < (busy ? 0.08f : 0.01f)) {
      const std::string& op = operations_[Index(operations_.size())];
      Call(op);
      const float twice = Uniform(0.0f, 1.0f);
      if (twice < 0.2f) {
        Call(op);  // double press in one frame
      } else if (twice < 0.4f) {
        repeat_ = op;  // and one on the next frame
      }
    } else if (roll < 0.03f) {
      TapButton();
    } else if (roll < 0.05f) {
      const Vec2 at = RandomPoint();
      Input::FeedPointerDown(at);
      Input::FeedPointerUp(at);
      ++taps_;
    } else if (roll < 0.06f && !fingerDown_) {
      finger_ = RandomPoint();
      Input::FeedPointerDown(finger_);
      fingerDown_ = true;
      ++drags_;
    }
  }

 private:
  bool Chance(double inP) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < inP; }
  float Uniform(float inLo, float inHi) { return std::uniform_real_distribution<float>(inLo, inHi)(random_); }
  size_t Index(size_t inCount) { return std::uniform_int_distribution<size_t>(0, inCount - 1)(random_); }

  // Mostly on the screen, now and then beyond its edges.
  Vec2 RandomPoint() {
    const Vec2 size = Input::screenSize();
    return Vec2(Uniform(-0.1f * size.x, 1.1f * size.x), Uniform(-0.1f * size.y, 1.1f * size.y));
  }

  void Call(const std::string& inName) {
    EntryPoints::Get().Call(inName);
    ++calls_;
    ++callsOf_[inName];
  }

  // Where a random button of the canvas sits, whether it shows or not.
  void TapButton() {
    buttons_.clear();
    Button::FindAll(scene_, buttons_);
    if (buttons_.empty()) return;
    const Button* b = buttons_[Index(buttons_.size())];
    UiRect rect;
    if (!UiElement::RectOf(*b->gameObject(), rect)) return;
    const Vec2 at = Canvas::CanvasToScreen(rect.centre);
    Input::FeedPointerDown(at);
    Input::FeedPointerUp(at);
    ++buttonTaps_;
  }

  Scene& scene_;
  std::mt19937 random_;
  std::vector<std::string> operations_;
  std::vector<Button*> buttons_;
  std::string repeat_;
  int lastState_ = -1;
  int busyUntil_ = 0;
  bool fingerDown_ = false;
  Vec2 finger_{0.0f};
  int calls_ = 0;
  std::map<std::string, int> callsOf_;
  int taps_ = 0;
  int buttonTaps_ = 0;
  int drags_ = 0;
};

TEST(Monkey, HundredThousandFramesOfRandomInputKeepTheGameWhole) {
  RunnerSession session(RunnerSession::Options{kSeed, false, 0});
  ASSERT_TRUE(session.built());
  session.Frame();  // frame 0: the managers register their operations, the first load
  Monkey monkey(session.scene());
  ASSERT_FALSE(monkey.operations().empty());
  for (const char* needed : {"UIManager.GameStart", "UIManager.NextOrRestartLevel"}) {
    EXPECT_NE(std::find(monkey.operations().begin(), monkey.operations().end(), needed), monkey.operations().end())
        << needed;
  }
  session.SetInput([&monkey](int inFrame) { monkey.Feed(inFrame); });

  LevelLoopWatch watch(session.scene());
  for (int i = 0; i < kFrames; ++i) {
    session.Frame();
    watch.AfterFrame();
  }

  for (const std::string& p : watch.problems()) ADD_FAILURE() << p;
  EXPECT_EQ(watch.problemCount(), 0u);
  // The monkey must have got the game around its loop, or it tested nothing.
  EXPECT_GE(watch.loads(), 20);
  EXPECT_GE(watch.levelEnds(), 10);
  for (const std::string& op : monkey.operations()) EXPECT_GT(monkey.callsOf(op), 0) << op << " was never called";
  std::printf("[ monkey   ] %d frames: %d calls, %d taps, %d button taps, %d drags; %s\n", kFrames, monkey.calls(),
              monkey.taps(), monkey.buttonTaps(), monkey.drags(), watch.Summary().c_str());
}

}  // namespace
}  // namespace rs::test
