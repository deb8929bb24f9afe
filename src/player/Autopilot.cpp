/*
 * Plays the game unattended by splitting each frame's work in two. Update follows the game state
 * through waiting, playing and ended phases, and leaves behind either a queued tap or a steering
 * goal. Feed, called from the engine's input hook, turns these into pointer events, a tap taking
 * precedence over steering. The two halves meet only in member fields, so a decision made in
 * Update reaches Input when the hook next runs.
 */
#include "player/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/engine/Engine.h"
#include "platform/scene/EntryPoints.h"
#include "platform/base/FieldWriter.h"
#include "platform/input/Input.h"
#include "platform/input/LateralDrag.h"
#include "platform/scene/StateMachine.h"
#include "platform/time/Time.h"
#include "platform/ui/UiElement.h"
#include "platform/input/UiInput.h"
#include "player/PlayerController.h"

namespace rs {

namespace {

constexpr float kFingerMargin = 40.0f;   // pixels kept from the screen's side edges
constexpr int kTapTriesBeforeCall = 3;

// The clumsiest player (skill 0): this late, this far off, seeing this share ahead.
constexpr float kWorstReactionDelay = 0.8f;   // seconds
constexpr float kWorstAimError = 2.2f;        // world units
constexpr float kWorstLookahead = 0.3f;
constexpr float kAimHold = 0.7f;              // seconds an aim error lasts

}  // namespace

void Autopilot::Start() {
  if (!Engine::exists() || hooked_) return;
  Engine& engine = Engine::Get();
  chained_ = engine.onInput;
  // The hook outlives this call, so it goes through a Ref that is checked on each run instead of a
  // bare this. The earlier hook runs first and keeps working even when the pilot is gone.
  Ref<Autopilot> self(this);
  engine.onInput = [previous = chained_, self](int inFrame) {
    if (previous) previous(inFrame);
    if (Autopilot* pilot = self.get()) pilot->Feed();
  };
  hooked_ = true;
}

void Autopilot::OnDestroy() {
  if (hooked_ && Engine::exists()) Engine::Get().onInput = chained_;
  hooked_ = false;
}

int Autopilot::GameState() const {
  const GameManager* game = GameManager::Instance();
  const StateMachine* machine = game ? game->StateMachineGame.get() : nullptr;
  // -1 means there is no game or no state machine. WaitStart idles on it, while Playing moves to
  // Ended without counting a finished level.
  return machine ? machine->currentState() : -1;
}

// ---- presses ---------------------------------------------------------------------------

bool Autopilot::TapButton(const char* inTarget) {
  std::vector<Button*> buttons;
  Button::FindAll(scene(), buttons);
  for (Button* b : buttons) {
    if (b->onClickTarget != inTarget || !b->isActiveAndEnabled() || !b->interactable) continue;
    UiRect rect;
    if (!UiElement::RectOf(*b->gameObject(), rect)) continue;
    const Vec2 at = Canvas::CanvasToScreen(rect.centre);
    if (UiInput::HitTest(scene(), at) != b->gameObject()) continue;  // covered by something
    // The tap is only queued here and Feed sends it, so true means a reachable button was found,
    // not that the press took effect. Update retries for that reason.
    tapPending_ = true;
    tapAt_ = at;
    ++buttonTaps_;
    return true;
  }
  return false;
}

void Autopilot::CallOrFallback(const char* inTarget, const char* inFallback, std::vector<std::string> inFallbackArgs) {
  ++directCalls_;
  if (EntryPoints::Get().Has(inTarget)) {
    EntryPoints::Get().Call(inTarget);
  } else {
    EntryPoints::Get().Call(inFallback, inFallbackArgs);
  }
}

// ---- skill ---------------------------------------------------------------------------

Autopilot::Handicap Autopilot::HandicapOf(float inSkill) {
  // Skill 0.5 gives miss 0.5, hence a delay of 0.4 s, an aim error of up to 1.1 units and a
  // lookahead of 0.65.
  const float miss = 1.0f - std::clamp(inSkill, 0.0f, 1.0f);
  Handicap h;
  h.reactionDelay = kWorstReactionDelay * miss;
  h.aimError = kWorstAimError * miss;
  h.lookahead = 1.0f - (1.0f - kWorstLookahead) * miss;
  return h;
}

// A uniform draw in [-1, 1] from the aim's own stream (splitmix64: the same numbers on
// every platform and standard library).
float Autopilot::NextAimError() {
  // Seeding waits for the first draw, so a seed assigned after construction still counts; changing
  // it later has no effect.
  if (!aimSeeded_) {
    aimState_ = seed ^ 0x5eed5eed5eedULL;
    aimSeeded_ = true;
  }
  uint64_t z = (aimState_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  // The top 53 bits fit a double exactly and scale to [0, 1), then to [-1, 1); the cast to float
  // may round up to 1.
  return static_cast<float>(static_cast<double>(z >> 11) * 0x1.0p-53 * 2.0 - 1.0);
}

// This frame's steering goal: the planner's offset, late and off by the skill's handicap.
void Autopilot::Steer() {
  // Full skill uses the plan directly and draws no aim error.
  if (skill >= 1.0f) {
    planner_.Plan(maxSteerSpeed, losing_, 1.0f, target_);
    return;
  }
  const Handicap h = HandicapOf(skill);
  planner_.Plan(maxSteerSpeed, losing_, h.lookahead, planned_);
  recentPlans_.push_back(planned_);
  // The delay is counted in frames at 60 per second: 0.4 s is 24 frames, so 25 plans are kept and
  // the front one is 24 frames old. Until the queue fills, the front is the level's first plan.
  const size_t delayFrames = static_cast<size_t>(std::lround(h.reactionDelay * 60.0f));
  while (recentPlans_.size() > delayFrames + 1) recentPlans_.pop_front();
  aimTimer_ -= Time::unscaledDeltaTime();
  if (aimTimer_ <= 0) {
    aimError_ = h.aimError * NextAimError();
    aimTimer_ = kAimHold;
  }
  target_ = recentPlans_.front() + aimError_;
}

// ---- levels --------------------------------------------------------------------------

void Autopilot::BeginLevel() {
  ++started_;
  // With loseEvery 3, levels 3, 6 and 9 are played to lose. The test for above 0 also keeps the
  // modulo from dividing by zero.
  losing_ = loseEvery > 0 && started_ % loseEvery == 0;
  planner_.Gather(scene());
  planned_ = target_;
  // Plans from the previous level must not steer this one, and a zero timer makes the next
  // handicapped Steer draw a new aim error.
  recentPlans_.clear();
  aimTimer_ = 0;
}

// ---- the frame -------------------------------------------------------------------------

void Autopilot::Update() {
  // As used below, state 0 waits for the start press, 1 is a level in play, and 2 and 3 are its
  // ends.
  const int state = GameState();
  const float dt = Time::unscaledDeltaTime();
  retry_ -= dt;
  switch (phase_) {
    case Phase::WaitStart:
      wantSteer_ = false;
      if (state == 1) {
        phase_ = Phase::Playing;
        BeginLevel();
        break;
      }
      if (state == 2 || state == 3) {
        phase_ = Phase::Ended;
        timer_ = 0;
        break;
      }
      if (state != 0) break;
      // Counts startDelay from the frame the state is entered; this relies on lastState_ being
      // updated after the switch.
      if (lastState_ != 0) {
        timer_ = 0;
        tries_ = 0;
      }
      timer_ += dt;
      if (timer_ >= startDelay && retry_ <= 0) {
        // The first three tries tap the button if it can be reached; from the fourth on, or when
        // no tap is possible, the operation is called directly.
        if (tries_ >= kTapTriesBeforeCall || !TapButton("UIManager.GameStart")) {
          CallOrFallback("UIManager.GameStart", "EventManager.TapToPlay", {});
        }
        ++tries_;
        retry_ = retryInterval;
      }
      break;
    case Phase::Playing:
      if (state == 1) {
        Steer();
        wantSteer_ = true;
      } else {
        wantSteer_ = false;
        phase_ = state == 0 ? Phase::WaitStart : Phase::Ended;
        timer_ = 0;
        tries_ = 0;
        retry_ = 0;
        if (state == 2 || state == 3) ++finished_;
      }
      break;
    case Phase::Ended:
      wantSteer_ = false;
      if (state == 0) {
        // retry_ keeps running here, so the start press also waits out what is left of the
        // interval after the last press of next.
        phase_ = Phase::WaitStart;
        timer_ = 0;
        tries_ = 0;
        break;
      }
      if (state == 1) {
        phase_ = Phase::Playing;
        BeginLevel();
        break;
      }
      timer_ += dt;
      if (timer_ >= nextDelay && retry_ <= 0) {
        if (tries_ >= kTapTriesBeforeCall || !TapButton("UIManager.NextOrRestartLevel")) {
          CallOrFallback("UIManager.NextOrRestartLevel", "StateMachineGame.ChangeState", {"4"});
        }
        ++tries_;
        retry_ = retryInterval;
      }
      break;
  }
  lastState_ = state;
}

void Autopilot::Feed() {
  const float w = Input::screenSize().x;
  const float h = Input::screenSize().y;
  if (tapPending_) {
    // The steering finger is lifted first so that the tap is a separate press. The tap uses up
    // this run, and steering lands again on a later one.
    if (fingerDown_) {
      Input::FeedPointerUp(finger_);
      fingerDown_ = false;
    }
    Input::FeedPointerDown(tapAt_);
    Input::FeedPointerUp(tapAt_);
    tapPending_ = false;
    return;
  }
  const PlayerController* player = PlayerController::Instance();
  const LateralDrag* drag = player ? player->LateralDrag.get() : nullptr;
  if (!wantSteer_ || drag == nullptr || !drag->isActiveAndEnabled()) {
    if (fingerDown_) {
      Input::FeedPointerUp(finger_);
      fingerDown_ = false;
    }
    return;
  }
  if (!fingerDown_) {
    // Land on open screen, away from every button.
    const Vec2 spots[] = {{w * 0.5f, h * 0.3f}, {w * 0.5f, h * 0.45f}, {w * 0.5f, h * 0.15f}, {w * 0.3f, h * 0.3f}};
    for (const Vec2& p : spots) {
      // A spot over a UI object would press it instead of dragging. If all four are covered, the
      // finger stays up and the search repeats on the next run.
      if (UiInput::HitTest(scene(), p) != nullptr) continue;
      Input::FeedPointerDown(p);
      finger_ = p;
      fingerDown_ = true;
      break;
    }
    return;
  }
  const float limit = std::max(0.0f, drag->halfWidth);
  const float want = std::clamp(target_, -limit, limit);
  // Measuring from the actual position each time lets later moves correct whatever an earlier one
  // missed.
  const float current = drag->transform().localPosition().x;
  // The frame time counts as at least 1/60 s, so at speed 9 the step is never below 0.15 units.
  const float step = maxSteerSpeed * std::max(Time::unscaledDeltaTime(), 1.0f / 60.0f);
  const float move = std::clamp(want - current, -step, step);
  if (std::fabs(move) < 1e-4f) return;
  // Converts world units to pixels: 0.15 units on a 1080 pixel wide screen with 6 units per width
  // is 27 pixels. The floor of 0.01 prevents a division by zero.
  const float pixels = move * w / std::max(0.01f, drag->worldUnitsPerScreenWidth);
  const float next = finger_.x + pixels;
  if (next < kFingerMargin || next > w - kFingerMargin) {
    // Out of room on the glass: lift, and land in the middle next frame.
    Input::FeedPointerUp(finger_);
    fingerDown_ = false;
    return;
  }
  finger_.x = next;
  Input::FeedPointerMove(finger_);
}

void Autopilot::Describe(FieldWriter& ioOut) const {
  ioOut.Field("targetOffset", target_);
  ioOut.Field("levelsFinished", finished_);
  ioOut.Field("loseEvery", loseEvery);
  ioOut.Field("skill", skill);
  ioOut.Field("playingToLose", losing_);
  ioOut.Field("fingerDown", fingerDown_);
  ioOut.Field("buttonTaps", buttonTaps_);
  ioOut.Field("directCalls", directCalls_);
}

}  // namespace rs
