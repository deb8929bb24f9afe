// The tween facility: values of scene objects animated over time (moves, rotations, scales,
// jumps and float properties such as an image's fill amount), with delays, easings, loops,
// per-loop and completion callbacks, per-target queries and kills, and a clear-all.
//
// Guarantees
// - A tween holds a weak handle to its target object. Once the target is destroyed (after
//   the end of the frame that destroyed it), the tween ends silently at the next Step: no
//   value is written and no callback runs.
// - Start values are read when the tween starts, i.e. in the first Step after its delay;
//   time left over in that Step plays at once. A tween made during a Step (from a callback)
//   is first advanced by the next Step. Duration 0 finishes in the first Step that plays it
//   (an endless zero-length tween finishes one loop per Step).
// - Default easing is Ease::OutQuad. A finished tween lands exactly on its end value.
// - Loops: `loops` plays in total (1 = once, -1 = without end). Restart plays each loop from
//   start to end; Yoyo plays every odd loop backwards (the same eased curve run in reverse,
//   value = start + (end - start) * ease(1 - t)); Incremental adds (end - start) once more
//   with every loop. The delay comes before the first loop only.
// - OnStepComplete runs once for every finished loop, also when one Step finishes several
//   (a 0.004 s loop at 1/60 s frames finishes four or five loops per frame). OnComplete
//   runs after the last loop's OnStepComplete. A tween that has finished is no longer live
//   when its callbacks of that Step run (IsTweening no longer counts it).
// - Callbacks may create tweens, kill tweens (their own included) or call KillAll; a kill
//   stops the callbacks still due for the killed tween.
// - Kill(complete = false) and KillAll stop tweens where they are, without callbacks.
//   Kill(complete = true) jumps a tween to its final value (the end of its last loop) and
//   runs OnComplete, but not the OnStepComplete of the loops it skips. A tween that loops
//   without end has no final value: complete kills stop it where it is, without callbacks.
// - Rotation modes: Fast turns the shortest way to the target orientation (a slerp, never
//   more than half a turn); FastBeyond360 interpolates the Euler angles numerically from
//   the start's angles as read back (each in [0, 360)) to the given ones, so (0, 0, 360)
//   from (0, 0, 0) spins one full turn; WorldAxisAdd / LocalAxisAdd add the given angles
//   to the start rotation about the parent's (world for Rotate) or the object's own axes.
//
// Threading and lifetime: main thread only. The engine owns one `Tweens` and calls Step
// once per frame after the components' Update; `Tweens::Get()` returns the engine
// context's instance (a second live one is a set-up error). Every scene whose objects are tweened must outlive its tweens (or KillAll
// first); `Tween` handles must not outlive their facility.
//
// Data: tweens live in a pool of plain slots (one contiguous array of the per-frame data,
// one array of the less used data and callbacks), dead slots are reused through a free
// list, and handles are slot index + a serial number that is not reused (for 2^32 tweens),
// so a handle of a dead tween stays dead even after KillAll. The tweens of each target form a list in
// creation order, found through an open-addressing hash table keyed by (scene, object id),
// so IsTweening and Kill cost a table lookup. Once the pools are warm, Step itself
// allocates nothing (callbacks that make tweens may grow the pools).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/time/Ease.h"
#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

enum class LoopType : uint8_t { Restart, Yoyo, Incremental };
enum class RotateMode : uint8_t { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

// Enumerator names ("Yoyo", "FastBeyond360") as scene data writes them.
const char* LoopTypeName(LoopType inType);
std::optional<LoopType> ParseLoopType(std::string_view inName);
const char* RotateModeName(RotateMode inMode);
std::optional<RotateMode> ParseRotateMode(std::string_view inName);

class Tweens;

// Handle of one tween: small, copied by value, null by default. Reads as inactive once the
// tween has finished or was killed. The setters are meant for the frame in which the tween
// is made, before its first Step; on a dead handle they do nothing.
class Tween {
 public:
  Tween() = default;

  // Easing of every loop. Default Ease::OutQuad.
  Tween& SetEase(Ease inEase);
  // Seconds to wait before the first loop (negative counts as 0). Ignored once started.
  Tween& SetDelay(float inSeconds);
  // Loops in total: 1 plays once (the default), -1 loops without end; 0 counts as 1.
  // Ignored once started.
  Tween& SetLoops(int inLoops, LoopType inType = LoopType::Restart);
  // Runs when the last loop has finished (never for endless tweens).
  Tween& OnComplete(std::function<void()> inAction);
  // Runs at the end of every loop, once per loop.
  Tween& OnStepComplete(std::function<void()> inAction);
  // true: advance on real (unscaled) time, unaffected by the game's time scale.
  Tween& SetUpdate(bool inUnscaledTime);
  // true: the end value is an offset from the start value read when the tween starts.
  // Ignored once started. Axis-add rotations are always offsets.
  Tween& SetRelative(bool inRelative = true);

  // Live: playing or waiting for its delay.
  bool IsActive() const;
  // Stops this tween (see Tweens::Kill for inComplete).
  void Kill(bool inComplete = false);

  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween&) const = default;

 private:
  friend class Tweens;
  Tween(Tweens* inOwner, uint32_t inIndex, uint32_t inSerial) : owner_(inOwner), index_(inIndex), serial_(inSerial) {}
  Tweens* owner_ = nullptr;
  uint32_t index_ = 0;
  uint32_t serial_ = 0;  // 0: null handle
};

class Tweens {
 public:
  // Provides this to the engine context (the one Get() returns); a second live one is a
  // set-up error.
  Tweens();
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // The engine context's facility; a set-up error when there is none.
  static Tweens& Get();

  // Transform tweens. inTarget must be a live object; a null target gives a null handle.
  // Durations in seconds (0 and more), positions in world units, angles in degrees.
  Tween Move(GameObject* inTarget, Vec3 inWorldTo, float inDuration);
  Tween MoveLocal(GameObject* inTarget, Vec3 inLocalTo, float inDuration);
  // One axis of the world (MoveX..Z) or local (MoveLocalX..Z) position; the other axes keep
  // whatever they are when each frame's value is written.
  Tween MoveX(GameObject* inTarget, float inWorldTo, float inDuration);
  Tween MoveY(GameObject* inTarget, float inWorldTo, float inDuration);
  Tween MoveZ(GameObject* inTarget, float inWorldTo, float inDuration);
  Tween MoveLocalX(GameObject* inTarget, float inLocalTo, float inDuration);
  Tween MoveLocalY(GameObject* inTarget, float inLocalTo, float inDuration);
  Tween MoveLocalZ(GameObject* inTarget, float inLocalTo, float inDuration);
  // World / local rotation to Euler angles (degrees, z then x then y).
  Tween Rotate(GameObject* inTarget, Vec3 inWorldEulerTo, float inDuration, RotateMode inMode = RotateMode::Fast);
  Tween RotateLocal(GameObject* inTarget, Vec3 inLocalEulerTo, float inDuration,
                    RotateMode inMode = RotateMode::Fast);
  Tween ScaleTo(GameObject* inTarget, Vec3 inLocalScaleTo, float inDuration);
  // Hops to a world position: x and z follow the eased progress, y goes from the start to
  // the end height plus inNumJumps arcs, each rising inJumpPower world units (typical 1..3)
  // at its middle. inNumJumps below 1 counts as 1.
  Tween Jump(GameObject* inTarget, Vec3 inWorldTo, float inJumpPower, int inNumJumps, float inDuration);
  // A float property of a component (an image's fill amount, ...), written through inApply
  // every Step. Queries and kills name the component's object. inComponent must stay
  // alive as long as its object does; inApply only writes the value (it must not make or
  // kill tweens).
  Tween Float(Component* inComponent, float inFrom, float inTo, float inDuration,
              void (*inApply)(Component&, float));

  // Whether any live tween (playing or waiting for its delay) targets the object.
  bool IsTweening(const GameObject* inTarget) const;
  // Stops every tween of the object; with inComplete, each first jumps to its final value
  // and runs OnComplete. Returns the number of tweens stopped.
  int Kill(const GameObject* inTarget, bool inComplete = false);
  // Stops every tween without callbacks and empties the pools (keeping their memory).
  void KillAll();

  // Advances every tween by one frame: inScaledDt seconds of game time, inUnscaledDt of
  // real time (typically 1/60 both). Runs the callbacks that come due.
  void Step(float inScaledDt, float inUnscaledDt);

  // Live tweens.
  size_t ActiveCount() const { return active_; }

 private:
  friend class Tween;

  enum class Kind : uint8_t { Move, MoveLocal, MoveAxis, MoveLocalAxis, Rotate, RotateLocal, Scale, Jump, Float };
  static constexpr uint32_t kNone = 0xffffffffu;

  // What Step reads for every tween, every frame.
  struct Slot {
    float elapsed = 0;   // seconds into the current loop; before the start, minus the delay left
    float duration = 0;  // seconds per loop
    Vec3 from{0.0f};     // start value (Euler degrees for Euler rotations)
    Vec3 to{0.0f};       // end value (or the offset while `relative` waits for the start)
    Scene* scene = nullptr;
    ObjectId target;
    int32_t loops = 1;      // -1: endless
    int32_t completed = 0;  // loops finished (kept small for endless ones)
    uint32_t serial = 0;    // 0: free slot
    Kind kind = Kind::Move;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    uint8_t axis : 2 = 0;
    bool started : 1 = false;
    bool unscaled : 1 = false;
    bool relative : 1 = false;
    bool fresh : 1 = false;  // made during the running Step: first played by the next one
  };
  static_assert(sizeof(Slot) <= 64, "one cache line per tween in the per-frame walk");
  // What only some kinds and events need.
  struct Extra {
    Quat base{1, 0, 0, 0};  // start rotation
    Quat end{1, 0, 0, 0};   // Fast: end rotation
    Vec3 turnAxis{0, 0, 1};  // Fast: axis and angle (radians) of start -> end
    float turnAngle = 0;
    float jumpPower = 0;
    int32_t numJumps = 1;
    RotateMode rotateMode = RotateMode::Fast;
    Component* component = nullptr;
    void (*apply)(Component&, float) = nullptr;
    uint32_t prev = kNone, next = kNone;  // the target's tweens, creation order
    std::function<void()> onComplete;
    std::function<void()> onStepComplete;
  };
  // One target in the index: its tweens' list.
  struct TargetEntry {
    Scene* scene = nullptr;  // null: empty bucket
    ObjectId id;
    uint32_t head = kNone, tail = kNone;
    uint32_t count = 0;
  };

  Tween Create(Kind inKind, GameObject* inTarget, Vec3 inTo, float inDuration);
  Tween CreateAxis(Kind inKind, GameObject* inTarget, uint8_t inAxis, float inTo, float inDuration);
  bool IsLive(uint32_t inIndex, uint32_t inSerial) const;
  void Capture(uint32_t inIndex, GameObject& ioTarget);
  void Apply(uint32_t inIndex, GameObject& ioTarget, int32_t inLoop, float inLocalT);
  void ApplyEased(uint32_t inIndex, GameObject& ioTarget, float inW, float inU);
  void Advance(uint32_t inIndex, GameObject& ioTarget, float inDt);
  void Release(uint32_t inIndex);
  int KillOne(uint32_t inIndex, bool inComplete);

  // Target index (open addressing, linear probing, backward-shift removal).
  static size_t HashOf(const Scene* inScene, ObjectId inId);
  size_t FindEntry(const Scene* inScene, ObjectId inId) const;  // bucket or kNoEntry
  TargetEntry& FindOrAddEntry(Scene* inScene, ObjectId inId);
  void RemoveEntry(size_t inBucket);
  static constexpr size_t kNoEntry = static_cast<size_t>(-1);

  std::vector<Slot> slots_;
  std::vector<Extra> extras_;
  std::vector<uint32_t> free_;
  std::vector<TargetEntry> table_;  // size a power of two, at most half full
  size_t tableUsed_ = 0;
  std::vector<uint32_t> fresh_;  // slots made during the running Step
  std::vector<uint32_t> killScratch_;  // (index, serial) pairs of a Kill in progress
  size_t active_ = 0;
  uint32_t nextSerial_ = 1;
  uint32_t clearCount_ = 0;  // KillAll calls, so callbacks can tell they were cleared
  bool stepping_ = false;
};

}  // namespace rs
