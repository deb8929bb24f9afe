// The animation controller: a tiny data-driven state machine of clips.
//
// Design
// - A controller holds named states. Each state is a clip of `length` seconds that loops
//   or holds its last frame, may drive a simple procedural motion of a target object (a
//   bob, a cheer, a spin, a lid that opens...) so that the window shows what state a
//   figure is in, and may carry clip events: at a clip time, a named function is called.
// - Boolean parameters steer transitions: a transition (from a state, or from any state,
//   to another) is taken when its parameter holds the wanted value. Transitions are tested
//   at the start of each Update, in list order, the first that applies wins; a transition
//   never re-enters the state it starts from.
// - `speed` scales playback (0 freezes the clip where it is; clip events are not fired
//   while frozen). Time is game time (Time::deltaTime()).
// - Clip events fire once each time playback crosses their time, in time order, also
//   when one frame crosses several, and again on every loop. An event's function is first
//   looked up among the handlers added to this controller (components on the animated
//   object bind their public operations there, the way an animation event calls a method
//   of its object); otherwise it is called as an entry point ("UIManager.GameStart").
//   Either way a `call` trace line records it.
// - Motions write the target's local position and rotation as its rest pose (read when
//   the controller starts) plus the motion's offset. A state with Motion::None leaves the
//   target alone, so other movers (tweens) own it then.
//
// Lifetime: states, transitions and parameters are set when the scene is built; the
// controller enters `defaultState` (or the first state) at Start. Update allocates
// nothing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class Animator : public Component {
 public:
  // Procedural motions a clip may drive; amplitude in world units (Bob, Hop) or degrees
  // (Spin, Wave, Open, Nod). `t` below is the clip's normalized time 0..1.
  enum class Motion : uint8_t {
    None,  // the target is not moved
    Bob,   // up and down: y = amplitude * sin(2 pi t)
    Hop,   // a jump: y = amplitude * sin(pi t)
    Spin,  // a full turn about local y per clip
    Wave,  // a sway about local z: amplitude * sin(2 pi t)
    Nod,   // a nod about local x: amplitude * sin(2 pi t)
    Open,  // a lid about local x: amplitude * sin(pi t), open at the middle of the clip
  };

  struct ClipEvent {
    float time = 0.0f;              // seconds into the clip, 0..length
    std::string function;           // handler name or entry point
    std::vector<std::string> args;  // entry-point arguments
  };

  struct State {
    std::string name;
    float length = 1.0f;  // seconds at speed 1 (values below 0.01 count as 0.01)
    bool loop = true;     // false: holds the last frame once played through
    Motion motion = Motion::None;
    float amplitude = 0.0f;
    std::vector<ClipEvent> events;
  };

  struct Transition {
    std::string from;  // empty: from any state
    std::string to;
    std::string parameter;  // a boolean parameter
    bool value = true;      // taken while the parameter equals this
  };

  std::vector<State> states;
  std::vector<Transition> transitions;
  std::string defaultState;  // empty: the first state
  // Playback speed, 1 normal; 0 freezes. Typical 0..2.
  float speed = 1.0f;
  // The object the motions move; null: this component's object.
  ObjRef motionTarget;

  // Building helpers; they return the new entry for further set-up.
  State& AddState(std::string inName, float inLength = 1.0f, bool inLoop = true, Motion inMotion = Motion::None,
                  float inAmplitude = 0.0f);
  void AddTransition(std::string inFrom, std::string inTo, std::string inParameter, bool inValue = true);
  void AddParameter(std::string inName, bool inDefault = false);

  // Boolean parameters. Setting an unknown parameter changes nothing and logs a warning
  // once per controller; reading one gives false.
  void SetBool(std::string_view inName, bool inValue);
  bool GetBool(std::string_view inName) const;
  bool HasParameter(std::string_view inName) const;

  // Enters a state at once, at a normalized time 0..1 (no transition test). Unknown names
  // change nothing.
  void Play(std::string_view inStateName, float inNormalizedTime = 0.0f);

  // Binds a clip-event function name to an operation of a component on this object.
  void SetEventHandler(std::string inFunction, std::function<void()> inHandler);

  // The state playing, or null before Start (or without states).
  const State* currentState() const;
  std::string_view currentStateName() const;
  // Seconds into the current clip, and the same as a fraction of its length.
  float stateTime() const { return time_; }
  float normalizedTime() const;
  // Clip events fired so far (tests read it).
  int eventsFired() const { return eventsFired_; }

  void Start() override;
  void Update() override;
  const char* TypeName() const override { return "Animator"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  int FindState(std::string_view inName) const;
  void Enter(int inState, float inTime);
  void FireEvents(const State& inState, float inFrom, float inTo);
  void Fire(const ClipEvent& inEvent);
  void ApplyMotion();
  void CaptureRest();

  std::vector<std::pair<std::string, bool>> parameters_;
  std::vector<std::pair<std::string, std::function<void()>>> handlers_;
  int current_ = -1;
  float time_ = 0.0f;
  int eventsFired_ = 0;
  bool restCaptured_ = false;
  bool warnedUnknown_ = false;
  Vec3 restPosition_{0.0f};
  Quat restRotation_{1, 0, 0, 0};
};

}  // namespace rs
