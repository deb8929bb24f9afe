/*
 * Plays named clips as a small state machine and turns the clip time into a pose for one target
 * object. Update works in a fixed order: start the default state if none is playing, take at most
 * one transition, advance time_ while firing the events it passes, then write the pose. Poses are
 * computed from a captured rest pose, not from the last frame. Event handlers run in the middle of
 * this and may call Play, so currentState() is checked again before a new time is stored.
 */
#include "platform/time/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/EntryPoints.h"
#include "platform/base/FieldWriter.h"
#include "platform/base/Assert.h"
#include "platform/base/Log.h"
#include "platform/time/Time.h"
#include "platform/base/Trace.h"

namespace rs {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kMinLength = 0.01f;

// The floor keeps normalizedTime from dividing by zero and lets the loop walk in Update end: with
// a length of 0, `to -= length` would never bring `to` down.
float LengthOf(const Animator::State& inState) { return std::max(kMinLength, inState.length); }
}  // namespace

// The reference points into the states vector, so finish setting this state up before adding
// another: the next push_back may move the elements.
Animator::State& Animator::AddState(std::string inName, float inLength, bool inLoop, Motion inMotion,
                                    float inAmplitude) {
  State s;
  s.name = std::move(inName);
  s.length = inLength;
  s.loop = inLoop;
  s.motion = inMotion;
  s.amplitude = inAmplitude;
  states.push_back(std::move(s));
  return states.back();
}

void Animator::AddTransition(std::string inFrom, std::string inTo, std::string inParameter, bool inValue) {
  transitions.push_back(Transition{std::move(inFrom), std::move(inTo), std::move(inParameter), inValue});
}

// Adding a known name again resets its value instead of making a second entry.
void Animator::AddParameter(std::string inName, bool inDefault) {
  for (auto& [name, value] : parameters_) {
    if (name == inName) {
      value = inDefault;
      return;
    }
  }
  parameters_.emplace_back(std::move(inName), inDefault);
}

void Animator::SetBool(std::string_view inName, bool inValue) {
  for (auto& [name, value] : parameters_) {
    if (name == inName) {
      value = inValue;
      return;
    }
  }
  if (!warnedUnknown_) {
    warnedUnknown_ = true;
    Log::Warning("Animator on '" + gameObject()->name() + "': no parameter '" + std::string(inName) + "'");
  }
}

bool Animator::GetBool(std::string_view inName) const {
  for (const auto& [name, value] : parameters_) {
    if (name == inName) return value;
  }
  return false;
}

bool Animator::HasParameter(std::string_view inName) const {
  return std::any_of(parameters_.begin(), parameters_.end(), [&](const auto& p) { return p.first == inName; });
}

int Animator::FindState(std::string_view inName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == inName) return static_cast<int>(i);
  }
  return -1;
}

// The fraction is clamped before it is scaled: 0.5 in a 2 s clip starts at 1 s, and 3 starts at
// the end. When called before Start, it captures the rest pose itself, and Start then keeps the
// state it finds.
void Animator::Play(std::string_view inStateName, float inNormalizedTime) {
  const int s = FindState(inStateName);
  if (s < 0) {
    Log::Warning("Animator on '" + gameObject()->name() + "': no state '" + std::string(inStateName) + "'");
    return;
  }
  CaptureRest();
  Enter(s, std::clamp(inNormalizedTime, 0.0f, 1.0f) * LengthOf(states[static_cast<size_t>(s)]));
  ApplyMotion();
}

void Animator::SetEventHandler(std::string inFunction, std::function<void()> inHandler) {
  for (auto& [name, fn] : handlers_) {
    if (name == inFunction) {
      fn = std::move(inHandler);
      return;
    }
  }
  handlers_.emplace_back(std::move(inFunction), std::move(inHandler));
}

const Animator::State* Animator::currentState() const {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return nullptr;
  return &states[static_cast<size_t>(current_)];
}

std::string_view Animator::currentStateName() const {
  const State* s = currentState();
  return s ? std::string_view(s->name) : std::string_view();
}

float Animator::normalizedTime() const {
  const State* s = currentState();
  return s ? time_ / LengthOf(*s) : 0.0f;
}

// Runs once, from whichever of Start and Play comes first. Reading the pose again later would take
// a motion's offset into the rest pose, and the target would drift.
void Animator::CaptureRest() {
  if (restCaptured_) return;
  GameObject* target = motionTarget ? motionTarget.get() : gameObject();
  restPosition_ = target->transform().localPosition();
  restRotation_ = target->transform().localRotation();
  restCaptured_ = true;
}

void Animator::Start() {
  CaptureRest();
  if (current_ >= 0 || states.empty()) return;
  int s = defaultState.empty() ? 0 : FindState(defaultState);
  RS_ASSERT(s >= 0, "Animator: the default state names none of the animator's states");
  if (s < 0) s = 0;
  Enter(s, 0.0f);
  // An event at time 0 belongs to the clip's first frame.
  const State& st = states[static_cast<size_t>(s)];
  for (const ClipEvent& e : st.events) {
    if (e.time <= 0.0f) Fire(e);
  }
  ApplyMotion();
}

void Animator::Enter(int inState, float inTime) {
  current_ = inState;
  time_ = inTime;
}

// The first handler with the event's name ends the search, even when its function is empty. The
// arguments reach entry points only, since handlers take none.
void Animator::Fire(const ClipEvent& inEvent) {
  ++eventsFired_;
  for (const auto& [name, fn] : handlers_) {
    if (name == inEvent.function) {
      Trace::Call(inEvent.function);
      if (fn) fn();
      return;
    }
  }
  EntryPoints::Get().Call(inEvent.function, inEvent.args);
}

// Each round picks the earliest event time after `last`, fires the events at that time and moves
// `last` there. With events at 0.2 and 0.5 and a range from 0.1 to 0.6, the third round finds
// nothing and returns. The open lower end keeps an event from firing again in the next frame, and
// it is why callers fire events at time 0 themselves.
void Animator::FireEvents(const State& inState, float inFrom, float inTo) {
  // Events in (inFrom, inTo], in time order (the list is kept as authored; clips carry
  // one or two events, so a scan per crossing is cheap and needs no sorted copy).
  float last = inFrom;
  for (;;) {
    const ClipEvent* next = nullptr;
    for (const ClipEvent& e : inState.events) {
      if (e.time > last && e.time <= inTo && (next == nullptr || e.time < next->time)) next = &e;
    }
    if (next == nullptr) return;
    // Several events at one time fire in list order.
    for (const ClipEvent& e : inState.events) {
      if (e.time == next->time) Fire(e);
      if (current_ < 0 || &states[static_cast<size_t>(current_)] != &inState) return;  // a handler changed state
    }
    last = next->time;
  }
}

void Animator::Update() {
  if (states.empty()) return;
  if (current_ < 0) Start();
  // Transitions first: parameters set since the last frame take effect now.
  for (const Transition& tr : transitions) {
    if (!tr.from.empty() && tr.from != currentStateName()) continue;
    // Without this test, an any-state transition whose parameter stays set would restart its own
    // state at every frame.
    if (tr.to == currentStateName()) continue;
    if (GetBool(tr.parameter) != tr.value) continue;
    const int s = FindState(tr.to);
    if (s < 0) continue;
    Enter(s, 0.0f);
    for (const ClipEvent& e : states[static_cast<size_t>(s)].events) {
      if (e.time <= 0.0f) Fire(e);
    }
    break;
  }
  const State* st = currentState();
  if (st == nullptr) return;
  const float advance = Time::deltaTime() * speed;
  if (advance > 0.0f) {
    const float length = LengthOf(*st);
    float from = time_;
    float to = time_ + advance;
    if (!st->loop) {
      // Once time_ has reached the length, `to` equals `from` on later frames, so an event at the
      // very end fires once.
      to = std::min(to, length);
      if (to > from) FireEvents(*st, from, to);
      if (currentState() == st) time_ = to;
    } else {
      // Walk the loops this frame crosses (a long frame may cross several).
      while (to > length && currentState() == st) {
        // A 1 s clip at 0.9 s that advances by 2.3 s has `to` = 3.2: it fires the rest of this
        // loop, then two whole loops, and leaves the while with `to` = 0.2, which becomes time_.
        FireEvents(*st, from, length);
        to -= length;
        from = 0.0f;
        // An event at time 0 of the next loop.
        for (const ClipEvent& e : st->events) {
          if (e.time <= 0.0f && currentState() == st) Fire(e);
        }
      }
      if (currentState() == st) {
        FireEvents(*st, from, to);
        if (currentState() == st) time_ = to;
      }
    }
  }
  ApplyMotion();
}

// Position and rotation are written together, so the one a motion does not use goes back to rest,
// for example when Bob follows Spin. A state without motion returns before writing and leaves the
// last pose in place.
void Animator::ApplyMotion() {
  const State* st = currentState();
  if (st == nullptr || st->motion == Motion::None) return;
  GameObject* target = motionTarget ? motionTarget.get() : gameObject();
  if (target == nullptr) return;
  const float t = normalizedTime();
  const float a = st->amplitude;
  Vec3 p = restPosition_;
  Quat r = restRotation_;
  switch (st->motion) {
    case Motion::None:
      return;
    case Motion::Bob:
      p.y += a * std::sin(2.0f * kPi * t);
      break;
    case Motion::Hop:
      // Half a sine wave: with amplitude 2 the target is 2 units up at t = 0.5 and back at its
      // rest height at t = 1.
      p.y += a * std::sin(kPi * t);
      break;
    case Motion::Spin:
      r = restRotation_ * glm::angleAxis(2.0f * kPi * t, Vec3(0, 1, 0));
      break;
    case Motion::Wave:
      r = restRotation_ * glm::angleAxis(glm::radians(a * std::sin(2.0f * kPi * t)), Vec3(0, 0, 1));
      break;
    case Motion::Nod:
      r = restRotation_ * glm::angleAxis(glm::radians(a * std::sin(2.0f * kPi * t)), Vec3(1, 0, 0));
      break;
    case Motion::Open:
      r = restRotation_ * glm::angleAxis(glm::radians(-a * std::sin(kPi * t)), Vec3(1, 0, 0));
      break;
  }
  target->transform().SetLocalPosition(p);
  target->transform().SetLocalRotation(r);
}

void Animator::Describe(FieldWriter& ioOut) const {
  ioOut.Field("state", currentStateName());
  ioOut.Field("stateTime", time_);
  ioOut.Field("speed", speed);
  std::vector<std::string> on;
  for (const auto& [name, value] : parameters_) {
    if (value) on.push_back(name);
  }
  ioOut.Field("parametersOn", on);
}

}  // namespace rs
