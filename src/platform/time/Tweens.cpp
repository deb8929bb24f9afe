/*
 * Moves, turns and scales objects, or feeds a float setter, along easing curves over time. A tween
 * is a slot in slots_ with a matching entry in extras_, addressed by index and serial. Create
 * links it into its target's list, Step advances the live slots, Capture reads the start value
 * when the delay is over, ApplyEased writes the current value, and Advance handles the ends of
 * loops. Callbacks and float setters may create or kill tweens, so code that runs them looks the
 * slot up again by index and serial before using it further.
 */
#include "platform/time/Tweens.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/base/Context.h"
#include "platform/base/Log.h"

namespace rs {

namespace {

constexpr const char* kLoopTypeNames[] = {"Restart", "Yoyo", "Incremental"};
constexpr const char* kRotateModeNames[] = {"Fast", "FastBeyond360", "WorldAxisAdd", "LocalAxisAdd"};

// Seconds that are negative or not a number count as 0.
float NonNegative(float inSeconds) { return inSeconds > 0.0f ? inSeconds : 0.0f; }

Vec3 Mix(const Vec3& inA, const Vec3& inB, float inU) {
  // a * (1 - u) + b * u lands exactly on a at 0 and on b at 1.
  return inA * (1.0f - inU) + inB * inU;
}

// w: eased progress within a loop; u: progress over the whole tween, from the start value
// (0) to the end value (1), beyond 1 in later incremental loops.
struct Progress {
  float w, u;
};
// An odd yoyo loop runs the curve from its end: loop 1 at local time 0.25 is evaluated at 0.75. An
// incremental loop adds its number, so loop 2 at w = 0.5 gives u = 2.5, and a move from 0 to 10
// stands at 25.
Progress EasedProgress(Ease inEase, LoopType inType, int32_t inLoop, float inLocalT) {
  const bool backwards = inType == LoopType::Yoyo && (inLoop & 1) != 0;
  const float w = Evaluate(inEase, backwards ? 1.0f - inLocalT : inLocalT);
  return {w, inType == LoopType::Incremental ? static_cast<float>(inLoop) + w : w};
}

}  // namespace

const char* LoopTypeName(LoopType inType) {
  const auto i = static_cast<size_t>(inType);
  return i < std::size(kLoopTypeNames) ? kLoopTypeNames[i] : "?";
}

std::optional<LoopType> ParseLoopType(std::string_view inName) {
  for (size_t i = 0; i < std::size(kLoopTypeNames); ++i) {
    if (inName == kLoopTypeNames[i]) return static_cast<LoopType>(i);
  }
  return std::nullopt;
}

const char* RotateModeName(RotateMode inMode) {
  const auto i = static_cast<size_t>(inMode);
  return i < std::size(kRotateModeNames) ? kRotateModeNames[i] : "?";
}

std::optional<RotateMode> ParseRotateMode(std::string_view inName) {
  for (size_t i = 0; i < std::size(kRotateModeNames); ++i) {
    if (inName == kRotateModeNames[i]) return static_cast<RotateMode>(i);
  }
  return std::nullopt;
}

// ---- Tween (handle) -----------------------------------------------------------------

bool Tween::IsActive() const { return owner_ != nullptr && owner_->IsLive(index_, serial_); }

Tween& Tween::SetEase(Ease inEase) {
  if (IsActive()) owner_->slots_[index_].ease = inEase;
  return *this;
}

Tween& Tween::SetDelay(float inSeconds) {
  // The delay is kept as negative elapsed time, which Step counts up to 0: a delay of 2 s stores
  // -2. Once started, elapsed is the time within the loop, so a late call is ignored.
  if (IsActive() && !owner_->slots_[index_].started) owner_->slots_[index_].elapsed = -NonNegative(inSeconds);
  return *this;
}

Tween& Tween::SetLoops(int inLoops, LoopType inType) {
  if (IsActive() && !owner_->slots_[index_].started) {
    auto& s = owner_->slots_[index_];
    // 0 becomes one loop, and anything below -1 becomes -1, the endless count that KillOne and
    // Advance test with `loops < 0`.
    s.loops = inLoops == 0 ? 1 : std::max(inLoops, -1);
    s.loopType = inType;
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> inAction) {
  if (IsActive()) owner_->extras_[index_].onComplete = std::move(inAction);
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> inAction) {
  if (IsActive()) owner_->extras_[index_].onStepComplete = std::move(inAction);
  return *this;
}

Tween& Tween::SetUpdate(bool inUnscaledTime) {
  if (IsActive()) owner_->slots_[index_].unscaled = inUnscaledTime;
  return *this;
}

Tween& Tween::SetRelative(bool inRelative) {
  // Capture adds the start value to `to` just once, when the tween starts, so a change after that
  // could have no effect and is dropped.
  if (IsActive() && !owner_->slots_[index_].started) owner_->slots_[index_].relative = inRelative;
  return *this;
}

void Tween::Kill(bool inComplete) {
  if (IsActive()) owner_->KillOne(index_, inComplete);
}

// ---- Tweens: life and creation --------------------------------------------------------

Tweens::Tweens() { Context::Current().Provide(this); }

Tweens::~Tweens() {
  if (Context::installed()) Context::Current().Withdraw(this);
}

Tweens& Tweens::Get() { return Context::Current().Get<Tweens>(); }

// Takes a free slot or grows slots_ and extras_ together, so one index fits both, and appends the
// tween at the tail of its target's list. The target's current pose is not read here but in
// Capture, so the setters can still change the tween before it starts.
Tween Tweens::Create(Kind inKind, GameObject* inTarget, Vec3 inTo, float inDuration) {
  if (inTarget == nullptr) {
    Log::Error("Tweens: a tween without a target object does nothing");
    return {};
  }
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
    slots_[index] = Slot{};
    extras_[index] = Extra{};
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    extras_.emplace_back();
    // Every slot may come back to the free list, or be made anew, within a Step; neither
    // may allocate then.
    free_.reserve(slots_.capacity());
    fresh_.reserve(slots_.capacity());
  }
  Slot& s = slots_[index];
  s.serial = nextSerial_++;
  // Serial 0 marks a free slot, so the counter skips it when it wraps.
  if (nextSerial_ == 0) nextSerial_ = 1;
  if (stepping_) {
    // A tween made by a callback during Step may land in a slot the walk has not reached yet; the
    // mark keeps it from playing until the next Step.
    s.fresh = true;
    fresh_.push_back(index);
  }
  s.duration = NonNegative(inDuration);
  s.to = inTo;
  s.scene = &inTarget->scene();
  s.target = inTarget->id();
  s.kind = inKind;

  TargetEntry& e = FindOrAddEntry(s.scene, s.target);
  Extra& x = extras_[index];
  x.prev = e.tail;
  x.next = kNone;
  if (e.tail != kNone) {
    extras_[e.tail].next = index;
  } else {
    e.head = index;
  }
  e.tail = index;
  ++e.count;
  ++active_;
  return Tween(this, index, s.serial);
}

Tween Tweens::Move(GameObject* inTarget, Vec3 inWorldTo, float inDuration) {
  return Create(Kind::Move, inTarget, inWorldTo, inDuration);
}

Tween Tweens::MoveLocal(GameObject* inTarget, Vec3 inLocalTo, float inDuration) {
  return Create(Kind::MoveLocal, inTarget, inLocalTo, inDuration);
}

Tween Tweens::CreateAxis(Kind inKind, GameObject* inTarget, uint8_t inAxis, float inTo, float inDuration) {
  Vec3 to(0.0f);
  to[inAxis] = inTo;
  Tween t = Create(inKind, inTarget, to, inDuration);
  // Set after Create, which resets the slot. A failed Create returns serial 0, and then there is
  // no slot to write to.
  if (t.serial_ != 0) slots_[t.index_].axis = inAxis & 3u;
  return t;
}

Tween Tweens::MoveX(GameObject* inTarget, float inTo, float inDuration) {
  return CreateAxis(Kind::MoveAxis, inTarget, 0, inTo, inDuration);
}
Tween Tweens::MoveY(GameObject* inTarget, float inTo, float inDuration) {
  return CreateAxis(Kind::MoveAxis, inTarget, 1, inTo, inDuration);
}
Tween Tweens::MoveZ(GameObject* inTarget, float inTo, float inDuration) {
  return CreateAxis(Kind::MoveAxis, inTarget, 2, inTo, inDuration);
}
Tween Tweens::MoveLocalX(GameObject* inTarget, float inTo, float inDuration) {
  return CreateAxis(Kind::MoveLocalAxis, inTarget, 0, inTo, inDuration);
}
Tween Tweens::MoveLocalY(GameObject* inTarget, float inTo, float inDuration) {
  return CreateAxis(Kind::MoveLocalAxis, inTarget, 1, inTo, inDuration);
}
Tween Tweens::MoveLocalZ(GameObject* inTarget, float inTo, float inDuration) {
  return CreateAxis(Kind::MoveLocalAxis, inTarget, 2, inTo, inDuration);
}

Tween Tweens::Rotate(GameObject* inTarget, Vec3 inWorldEulerTo, float inDuration, RotateMode inMode) {
  Tween t = Create(Kind::Rotate, inTarget, inWorldEulerTo, inDuration);
  if (t.serial_ != 0) extras_[t.index_].rotateMode = inMode;
  return t;
}

Tween Tweens::RotateLocal(GameObject* inTarget, Vec3 inLocalEulerTo, float inDuration, RotateMode inMode) {
  Tween t = Create(Kind::RotateLocal, inTarget, inLocalEulerTo, inDuration);
  if (t.serial_ != 0) extras_[t.index_].rotateMode = inMode;
  return t;
}

Tween Tweens::ScaleTo(GameObject* inTarget, Vec3 inLocalScaleTo, float inDuration) {
  return Create(Kind::Scale, inTarget, inLocalScaleTo, inDuration);
}

Tween Tweens::Jump(GameObject* inTarget, Vec3 inWorldTo, float inJumpPower, int inNumJumps, float inDuration) {
  Tween t = Create(Kind::Jump, inTarget, inWorldTo, inDuration);
  if (t.serial_ != 0) {
    extras_[t.index_].jumpPower = inJumpPower;
    extras_[t.index_].numJumps = std::max(inNumJumps, 1);
  }
  return t;
}

Tween Tweens::Float(Component* inComponent, float inFrom, float inTo, float inDuration,
                    void (*inApply)(Component&, float)) {
  if (inComponent == nullptr || inApply == nullptr) {
    Log::Error("Tweens: a float tween without a component or a setter does nothing");
    return {};
  }
  Tween t = Create(Kind::Float, inComponent->gameObject(), Vec3(inTo, 0, 0), inDuration);
  if (t.serial_ != 0) {
    // The start value comes from the caller, and Capture reads none for this kind. The component's
    // object serves as the target, so the tween ends when that object can no longer be resolved.
    slots_[t.index_].from = Vec3(inFrom, 0, 0);
    extras_[t.index_].component = inComponent;
    extras_[t.index_].apply = inApply;
  }
  return t;
}

// ---- queries and kills ----------------------------------------------------------------

bool Tweens::IsLive(uint32_t inIndex, uint32_t inSerial) const {
  return inSerial != 0 && inIndex < slots_.size() && slots_[inIndex].serial == inSerial;
}

bool Tweens::IsTweening(const GameObject* inTarget) const {
  if (inTarget == nullptr) return false;
  // Release removes a target's entry with its last tween, so finding an entry is enough. Tweens
  // still in their delay count too.
  return FindEntry(&inTarget->scene(), inTarget->id()) != kNoEntry;
}

int Tweens::Kill(const GameObject* inTarget, bool inComplete) {
  if (inTarget == nullptr) return 0;
  const size_t bucket = FindEntry(&inTarget->scene(), inTarget->id());
  if (bucket == kNoEntry) return 0;
  int killed = 0;
  if (!inComplete) {
    // No callbacks run, so the list cannot change under the walk except by our releases.
    uint32_t i = table_[bucket].head;
    while (i != kNone) {
      const uint32_t next = extras_[i].next;
      Release(i);  // may remove the entry: do not touch it again
      ++killed;
      i = next;
    }
    return killed;
  }
  // Completion callbacks may make or kill tweens of this very target: take a snapshot of
  // the handles first and check each one before use. The scratch stack nests.
  const size_t base = killScratch_.size();
  for (uint32_t i = table_[bucket].head; i != kNone; i = extras_[i].next) {
    // Index and serial are pushed in pairs. A callback that calls Kill again pushes its own pairs
    // above `end` and cuts the stack back to its own base, so this range stays intact.
    killScratch_.push_back(i);
    killScratch_.push_back(slots_[i].serial);
  }
  const size_t end = killScratch_.size();
  for (size_t k = base; k < end; k += 2) {
    if (IsLive(killScratch_[k], killScratch_[k + 1])) killed += KillOne(killScratch_[k], true);
  }
  killScratch_.resize(base);
  return killed;
}

// Completing puts the target at the end of the last loop and runs onComplete, but not
// onStepComplete. An endless tween has no such end and is just released. For two yoyo loops the
// final value is the start value, as loop 1 runs backwards.
int Tweens::KillOne(uint32_t inIndex, bool inComplete) {
  Slot& s = slots_[inIndex];
  if (!inComplete || s.loops < 0) {
    Release(inIndex);
    return 1;
  }
  GameObject* target = s.scene->Resolve(s.target);
  if (target == nullptr) {
    Release(inIndex);
    return 1;
  }
  if (!s.started) {
    // A tween killed within its delay has no start value yet, so it is captured now for Apply to
    // work from.
    s.started = true;
    Capture(inIndex, *target);
  }
  const uint32_t serial = s.serial;
  Apply(inIndex, *target, s.loops - 1, 1.0f);
  // A float setter runs user code inside Apply and may have killed this tween.
  if (!IsLive(inIndex, serial)) return 1;
  // Moved out first, because Release clears the callback. Running it last lets it see the tween as
  // dead and create new ones, even in the same slot.
  std::function<void()> onComplete = std::move(extras_[inIndex].onComplete);
  Release(inIndex);
  if (onComplete) onComplete();
  return 1;
}

// Drops the tweens without running callbacks. nextSerial_ runs on, so that an old handle does not
// match a new tween in the same slot, and clearCount_ tells a running Advance to stop calling
// back.
void Tweens::KillAll() {
  slots_.clear();
  extras_.clear();
  free_.clear();
  fresh_.clear();
  std::fill(table_.begin(), table_.end(), TargetEntry{});
  tableUsed_ = 0;
  active_ = 0;
  ++clearCount_;
  // killScratch_ stays: a Kill in progress further up the stack still walks its part of it
  // (and finds every handle dead).
}

// Unlinks the tween from its target's list, frees the slot and ends its handles by setting the
// serial to 0. Call it once per live tween: a second call would put the index on the free list
// twice.
void Tweens::Release(uint32_t inIndex) {
  Slot& s = slots_[inIndex];
  Extra& x = extras_[inIndex];
  const size_t bucket = FindEntry(s.scene, s.target);
  if (bucket != kNoEntry) {
    TargetEntry& e = table_[bucket];
    if (x.prev != kNone) {
      extras_[x.prev].next = x.next;
    } else {
      e.head = x.next;
    }
    if (x.next != kNone) {
      extras_[x.next].prev = x.prev;
    } else {
      e.tail = x.prev;
    }
    if (--e.count == 0) RemoveEntry(bucket);
  }
  x.prev = x.next = kNone;
  // Drop the callbacks now, so that what they captured is released with the tween.
  x.onComplete = nullptr;
  x.onStepComplete = nullptr;
  s.serial = 0;
  free_.push_back(inIndex);
  --active_;
}

// ---- writing values -----------------------------------------------------------------

void Tweens::Apply(uint32_t inIndex, GameObject& ioTarget, int32_t inLoop, float inLocalT) {
  const Slot& s = slots_[inIndex];
  const Progress p = EasedProgress(s.ease, s.loopType, inLoop, inLocalT);
  ApplyEased(inIndex, ioTarget, p.w, p.u);
}

// u places the value between from and to; w is used by Jump alone, so that an incremental jump
// still hops within each loop.
void Tweens::ApplyEased(uint32_t inIndex, GameObject& ioTarget, float inW, float inU) {
  const Slot& s = slots_[inIndex];
  const Extra& x = extras_[inIndex];
  const float u = inU;
  Transform& tr = ioTarget.transform();
  switch (s.kind) {
    case Kind::Move:
      tr.SetPosition(Mix(s.from, s.to, u));
      break;
    case Kind::MoveLocal:
      tr.SetLocalPosition(Mix(s.from, s.to, u));
      break;
    case Kind::Scale:
      tr.SetLocalScale(Mix(s.from, s.to, u));
      break;
    case Kind::MoveAxis: {
      // The whole position is read again on each step and one axis replaced, so a MoveX and a
      // MoveY can run on the same object.
      Vec3 p = tr.position();
      p[s.axis] = s.from[s.axis] * (1.0f - u) + s.to[s.axis] * u;
      tr.SetPosition(p);
      break;
    }
    case Kind::MoveLocalAxis: {
      Vec3 p = tr.localPosition();
      p[s.axis] = s.from[s.axis] * (1.0f - u) + s.to[s.axis] * u;
      tr.SetLocalPosition(p);
      break;
    }
    case Kind::Rotate:
    case Kind::RotateLocal: {
      Quat q = x.base;
      switch (x.rotateMode) {
        case RotateMode::Fast:
          // The stored end and start are used as they are at u = 1 and 0, free of rounding.
          // Between them, and beyond 1 in incremental loops, the captured angle is scaled: a 90
          // degree turn at u = 2 gives 180.
          if (u == 1.0f) {
            q = x.end;
          } else if (u != 0.0f) {
            q = glm::normalize(glm::angleAxis(x.turnAngle * u, x.turnAxis) * x.base);
          }
          break;
        case RotateMode::FastBeyond360:
          // Mixing the angles rather than the rotations keeps whole turns: from 0 to 720 degrees,
          // u = 0.5 is 360, one full turn done.
          q = EulerToQuat(Mix(s.from, s.to, u));
          break;
        case RotateMode::WorldAxisAdd:
          q = glm::normalize(EulerToQuat(s.to * u) * x.base);
          break;
        case RotateMode::LocalAxisAdd:
          q = glm::normalize(x.base * EulerToQuat(s.to * u));
          break;
      }
      if (s.kind == Kind::Rotate) {
        tr.SetRotation(q);
      } else {
        tr.SetLocalRotation(q);
      }
      break;
    }
    case Kind::Jump: {
      Vec3 p = Mix(s.from, s.to, u);
      // Each hop is a parabola over its share of the eased progress, 0 at both ends and
      // jumpPower at its middle.
      float phase = inW * static_cast<float>(x.numJumps);
      // With two jumps, w = 0.25 gives phase 0.5 and the full jumpPower, and w = 0.5 gives phase
      // 0, back on the straight line.
      phase -= std::floor(phase);
      p.y += x.jumpPower * 4.0f * phase * (1.0f - phase);
      tr.SetPosition(p);
      break;
    }
    case Kind::Float:
      x.apply(*x.component, s.from.x * (1.0f - u) + s.to.x * u);
      break;
  }
}

// ---- the frame step -------------------------------------------------------------------

void Tweens::Step(float inScaledDt, float inUnscaledDt) {
  if (stepping_) return;  // a callback asked for a nested step: the running one covers it
  // Ends the step also when a callback throws: tweens made during it become playable.
  struct StepScope {
    explicit StepScope(Tweens& ioOwner) : owner(ioOwner) { owner.stepping_ = true; }
    ~StepScope() {
      for (uint32_t i : owner.fresh_) {
        if (i < owner.slots_.size()) owner.slots_[i].fresh = false;
      }
      owner.fresh_.clear();
      owner.stepping_ = false;
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;
    Tweens& owner;
  } scope(*this);
  const float scaled = NonNegative(inScaledDt);
  const float unscaled = NonNegative(inUnscaledDt);
  // slots_ may grow, shrink (KillAll) or move while callbacks run: index, never hold.
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (s.serial == 0 || s.fresh) continue;
    GameObject* target = s.scene->Resolve(s.target);
    if (target == nullptr) {
      Release(i);  // the target is gone: end silently
      continue;
    }
    float dt = s.unscaled ? unscaled : scaled;
    if (!s.started) {
      s.elapsed += dt;  // counts up from minus the delay
      if (s.elapsed < 0.0f) continue;
      // The part of the frame after the delay is carried over: at -0.25 with dt = 0.75, the tween
      // starts with 0.5 s already played.
      dt = s.elapsed;
      s.elapsed = 0;
      s.started = true;
      Capture(i, *target);
    }
    const float t = s.elapsed + dt;
    if (t < s.duration) {  // the common case: still inside the current loop
      s.elapsed = t;
      const Progress p = EasedProgress(s.ease, s.loopType, s.completed, t / s.duration);
      if (s.kind == Kind::MoveLocal) {
        // The most common tween, written here rather than through the general path.
        target->transform().SetLocalPosition(Mix(s.from, s.to, p.u));
      } else {
        ApplyEased(i, *target, p.w, p.u);
      }
      continue;
    }
    Advance(i, *target, dt);  // a loop ends: counts, callbacks
  }
}

// Handles one or more loop ends in a single step. With duration 0.5, elapsed 0.25 and dt 1.5, t is
// 1.75: three loops end and 0.25 s is left, so loop 3 is shown at local 0.5. With only two loops
// in all, done is cut to 2 and the tween finishes at local 1 of loop 1.
void Tweens::Advance(uint32_t inIndex, GameObject& ioTarget, float inDt) {
  Slot& s = slots_[inIndex];
  const bool endless = s.loops < 0;
  const int64_t remaining = endless ? std::numeric_limits<int32_t>::max() : int64_t{s.loops} - s.completed;
  int64_t done = 0;
  double t = static_cast<double>(s.elapsed) + inDt;
  if (s.duration <= 0.0f) {
    done = endless ? 1 : remaining;
    t = 0.0;
  } else if (t >= s.duration) {
    const double d = s.duration;
    double n = std::floor(t / d);
    t -= n * d;
    if (t >= d) {  // rounding left a whole loop over
      n += 1.0;
      t -= d;
    }
    if (t < 0.0) t = 0.0;
    done = n >= static_cast<double>(remaining) ? remaining : static_cast<int64_t>(n);
  }
  const bool finished = !endless && done >= remaining;

  int32_t loop;
  float local;
  if (finished) {
    s.completed = s.loops;
    loop = s.loops - 1;
    local = 1.0f;
  } else {
    int64_t completed = int64_t{s.completed} + done;
    // Endless tweens only need the parity (yoyo direction), or the count for incremental
    // ones, which saturates rather than wraps.
    if (endless) {
      completed = s.loopType == LoopType::Incremental ? std::min<int64_t>(completed, std::numeric_limits<int32_t>::max())
                                                      : (completed & 1);
    }
    s.completed = static_cast<int32_t>(completed);
    s.elapsed = static_cast<float>(t);
    if (s.duration > 0.0f) {
      loop = s.completed;
      local = static_cast<float>(t / s.duration);
    } else {  // an endless zero-length loop shows the end of the loop just finished
      // With just the parity kept, this can be -1, which still counts as odd in the yoyo test:
      // after loop 1 ends, completed is 0 and the loop shown is -1, a backward one.
      loop = s.completed - 1;
      local = 1.0f;
    }
  }
  const uint32_t serial = s.serial;
  Apply(inIndex, ioTarget, loop, local);
  // done can be 0: Step adds in float, which may round up to the duration, while the sum in double
  // stays just below it.
  if (done == 0 || !IsLive(inIndex, serial)) return;

  // Callbacks. From here on slots_ and extras_ may change: re-check by serial.
  Extra& x = extras_[inIndex];
  if (finished) {
    std::function<void()> onStep = std::move(x.onStepComplete);
    std::function<void()> onComplete = std::move(x.onComplete);
    // Released before the callbacks run, so they find the tween dead and may start another in the
    // same slot. After a KillAll from one of them, the rest are not called.
    Release(inIndex);
    const uint32_t clears = clearCount_;
    if (onStep) {
      for (int64_t k = 0; k < done && clears == clearCount_; ++k) onStep();
    }
    if (onComplete && clears == clearCount_) onComplete();
  } else if (x.onStepComplete) {
    // Called from a local variable, so that a callback which sets a new one does not destroy the
    // function it is running in. It goes back only while the tween lives and has no new callback.
    std::function<void()> onStep = std::move(x.onStepComplete);
    x.onStepComplete = nullptr;
    for (int64_t k = 0; k < done; ++k) {
      onStep();
      if (!IsLive(inIndex, serial)) break;
    }
    if (IsLive(inIndex, serial) && !extras_[inIndex].onStepComplete) {
      extras_[inIndex].onStepComplete = std::move(onStep);
    }
  }
}

// Runs once per tween, guarded by `started`. A relative tween becomes an absolute one here: a
// start of 3 with a relative 2 gives `to` = 5, and a second run would add the start again.
void Tweens::Capture(uint32_t inIndex, GameObject& ioTarget) {
  Slot& s = slots_[inIndex];
  Extra& x = extras_[inIndex];
  Transform& tr = ioTarget.transform();
  switch (s.kind) {
    case Kind::Move:
    case Kind::Jump:
      s.from = tr.position();
      if (s.relative) s.to += s.from;
      break;
    case Kind::MoveLocal:
      s.from = tr.localPosition();
      if (s.relative) s.to += s.from;
      break;
    case Kind::MoveAxis:
    case Kind::MoveLocalAxis: {
      const Vec3 p = s.kind == Kind::MoveAxis ? tr.position() : tr.localPosition();
      s.from = Vec3(0.0f);
      s.from[s.axis] = p[s.axis];
      if (s.relative) s.to[s.axis] += s.from[s.axis];
      break;
    }
    case Kind::Scale:
      s.from = tr.localScale();
      if (s.relative) s.to += s.from;
      break;
    case Kind::Rotate:
    case Kind::RotateLocal: {
      const Quat q = s.kind == Kind::Rotate ? tr.rotation() : tr.localRotation();
      x.base = q;
      switch (x.rotateMode) {
        case RotateMode::Fast: {
          x.end = EulerToQuat(s.relative ? QuatToEuler(q) + s.to : s.to);
          // The turn start -> end as axis and angle, the short way round (w >= 0).
          Quat d = glm::normalize(x.end * glm::inverse(q));
          // A turn of 270 degrees has w = cos 135, about -0.71; negated, it is 90 degrees the
          // other way, and both stand for the same rotation.
          if (d.w < 0.0f) d = -d;
          const Vec3 v(d.x, d.y, d.z);
          const float len = glm::length(v);
          x.turnAngle = 2.0f * std::atan2(len, d.w);
          x.turnAxis = len > 1e-7f ? v / len : Vec3(0, 0, 1);
          break;
        }
        case RotateMode::FastBeyond360:
          s.from = QuatToEuler(q);
          if (s.relative) s.to += s.from;
          break;
        case RotateMode::WorldAxisAdd:
        case RotateMode::LocalAxisAdd:
          break;  // s.to is the offset already
      }
      break;
    }
    case Kind::Float:
      if (s.relative) s.to.x += s.from.x;
      break;
  }
}

// ---- the target index -----------------------------------------------------------------

size_t Tweens::HashOf(const Scene* inScene, ObjectId inId) {
  uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(inScene));
  h ^= (static_cast<uint64_t>(inId.index) << 32 | inId.generation) * 0x9E3779B97F4A7C15ull;
  // splitmix64 finaliser: spreads neighbouring indices over the table.
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return static_cast<size_t>(h);
}

// Probes onward from the home bucket to the first empty one. The search ends because
// FindOrAddEntry keeps at least half of the table empty; the mask needs a power of two as the
// size.
size_t Tweens::FindEntry(const Scene* inScene, ObjectId inId) const {
  if (table_.empty()) return kNoEntry;
  const size_t mask = table_.size() - 1;
  for (size_t b = HashOf(inScene, inId) & mask;; b = (b + 1) & mask) {
    const TargetEntry& e = table_[b];
    if (e.scene == nullptr) return kNoEntry;
    if (e.scene == inScene && e.id == inId) return b;
  }
}

Tweens::TargetEntry& Tweens::FindOrAddEntry(Scene* inScene, ObjectId inId) {
  // Grows before the lookup, at half load: with 64 buckets and 32 in use, the next call doubles
  // the table to 128, even if its target already has an entry. Entries are placed again, as their
  // home depends on the mask.
  if ((tableUsed_ + 1) * 2 > table_.size()) {
    std::vector<TargetEntry> old = std::move(table_);
    table_.assign(std::max<size_t>(64, old.size() * 2), TargetEntry{});
    const size_t mask = table_.size() - 1;
    for (const TargetEntry& e : old) {
      if (e.scene == nullptr) continue;
      size_t b = HashOf(e.scene, e.id) & mask;
      while (table_[b].scene != nullptr) b = (b + 1) & mask;
      table_[b] = e;
    }
  }
  const size_t mask = table_.size() - 1;
  size_t b = HashOf(inScene, inId) & mask;
  for (; table_[b].scene != nullptr; b = (b + 1) & mask) {
    if (table_[b].scene == inScene && table_[b].id == inId) return table_[b];
  }
  TargetEntry& e = table_[b];
  e = TargetEntry{};
  e.scene = inScene;
  e.id = inId;
  ++tableUsed_;
  return e;
}

void Tweens::RemoveEntry(size_t inBucket) {
  // Backward-shift deletion keeps every probe chain unbroken without tombstones.
  const size_t mask = table_.size() - 1;
  size_t hole = inBucket;
  for (size_t j = (hole + 1) & mask; table_[j].scene != nullptr; j = (j + 1) & mask) {
    // In a 64-bucket table with the hole at 10, an entry at 11 whose home is 10 moves down, while
    // one at 12 with home 12 stays. Leaving the first behind an empty bucket would make FindEntry
    // miss it.
    const size_t home = HashOf(table_[j].scene, table_[j].id) & mask;
    // The entry at j may move into the hole unless its home lies cyclically in (hole, j].
    const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (stays) continue;
    table_[hole] = table_[j];
    hole = j;
  }
  table_[hole] = TargetEntry{};
  --tableUsed_;
}

}  // namespace rs
