// Haptic feedback: named kinds, one global switch, and gamepad rumble.
//
// Guarantees
// - While the switch is off (`SetHapticsActive(false)`), every request does nothing: no
//   rumble, traced and recorded with played = false.
// - While it is on, a request rumbles every connected game controller (or the one it
//   names) with a short pattern of its kind, through the backend's rumble device
//   (RumbleDevice.h). The device times the rumble itself and stops it when the duration is
//   over, so no timed sequence is needed to end it. Without a device nothing rumbles.
// - There is no device haptic engine on desktop: requests never fall back to a plain
//   vibration, whatever `defaultToRegularVibrate` says.
// - A headless run's device (the null backend's) has no controllers: requests are
//   recorded, nothing rumbles.
// - Requests of kind None are no feedback at all: not traced, not recorded.
//
// Threads: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/RecentRecords.h"

namespace rs {

class Component;
class RumbleDevice;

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

  // The most recent requests (at most kMaxRecords), oldest first.
  const std::vector<RequestRecord>& requests() const { return requests_.all(); }
  void ClearRecord() { requests_.Clear(); }
  static constexpr size_t kMaxRecords = RecentRecords<RequestRecord>::capacity();

  // The backend's rumble device (not owned; null: none). The previous one lets go first.
  void SetRumbleDevice(RumbleDevice* inDevice);
  RumbleDevice* rumbleDevice() const { return rumble_; }
  // Lets the device close the controllers it opened; Play opens them again when needed.
  void Shutdown();

  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

 private:
  int Rumble(const RumblePattern& inPattern, int inControllerId);

  bool active_ = true;
  RumbleDevice* rumble_ = nullptr;
  RecentRecords<RequestRecord> requests_;
};

}  // namespace rs
