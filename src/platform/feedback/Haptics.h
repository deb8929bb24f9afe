// Haptic feedback: named kinds, one global switch, and gamepad rumble.
//
// Guarantees
// - While the switch is off (`SetHapticsActive(false)`), every request does nothing: no
//   rumble, traced and recorded with played = false.
// - While it is on, a request rumbles every connected game controller (or the one it
//   names) with a short pattern of its kind. SDL times the rumble itself and stops it when
//   the duration is over (during its event pump), so no timed sequence is needed to end it.
// - There is no device haptic engine on desktop: requests never fall back to a plain
//   vibration, whatever `defaultToRegularVibrate` says.
// - SDL's game controller subsystem is only used if something else initialised it (the
//   window backend does). A headless run never touches it.
// - Requests of kind None are no feedback at all: not traced, not recorded.
//
// Haptics opens the controllers it rumbles by their SDL instance id and never keeps a
// controller pointer across calls, so a controller unplugged, or SDL's subsystem shut down
// and restarted, cannot leave it with a dangling handle.
//
// Threads: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rs {

class Component;

enum class HapticType {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  None
};

// One request, handed to Haptics::Play at once.
struct HapticRequest {
  HapticType type = HapticType::None;
  bool defaultToRegularVibrate = false;  // desktop has no plain vibration: never honoured
  bool alsoRumble = true;                // rumble game controllers too
  int controllerId = -1;                 // -1: all; else the n-th connected controller (0-based)
  Component* host = nullptr;             // who asked; informational (SDL times the rumble)
};

class Haptics {
 public:
  // Motor strengths 0..1 and duration of a kind's rumble.
  struct RumblePattern {
    float low = 0;         // low-frequency (heavy) motor
    float high = 0;        // high-frequency (light) motor
    int milliseconds = 0;  // typically 20..250
  };
  // One handled request, for tests.
  struct RequestRecord {
    int frame = 0;  // Time::frameCount()
    HapticType type = HapticType::None;
    bool played = false;  // the switch was on
    int rumbled = 0;      // controllers that accepted the rumble
  };

  // One per engine context, which owns it; Get() is the installed context's.
  Haptics() = default;
  ~Haptics() = default;
  static Haptics& Get();
  // Trace names: "selection", "success", "warning", "failure", "light", "medium",
  // "heavy", "rigid", "soft"; "none" for None.
  static const char* TypeName(HapticType inType);
  static RumblePattern PatternFor(HapticType inType);

  // The global switch; on at start.
  void SetHapticsActive(bool inActive) { active_ = inActive; }
  bool hapticsActive() const { return active_; }

  void Play(const HapticRequest& inRequest);

  const std::vector<RequestRecord>& requests() const { return requests_; }
  void ClearRecord() { requests_.clear(); }
  static constexpr size_t kMaxRecords = 8192;

  // Closes the controllers Haptics opened. Call before SDL's game controller subsystem
  // shuts down; Play opens them again when needed.
  void Shutdown();

  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

 private:
  int Rumble(const RumblePattern& inPattern, int inControllerId);

  bool active_ = true;
  std::vector<int32_t> opened_;  // instance ids of controllers opened here
  std::vector<RequestRecord> requests_;
};

}  // namespace rs
