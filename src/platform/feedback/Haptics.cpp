/*
 * Turns haptic requests into controller rumble and keeps a record of them. Play looks up the
 * pattern of the kind, sends it to the installed device if the switch is on, then traces and
 * stores the result. The device is borrowed, so it must outlive its use here or be replaced first.
 */
#include "platform/feedback/Haptics.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Context.h"
#include "platform/feedback/RumbleDevice.h"
#include "platform/time/Time.h"
#include "platform/base/Trace.h"

namespace rs {

Haptics& Haptics::Get() { return Context::Current().Get<Haptics>(); }

const char* Haptics::TypeName(HapticType inType) {
  switch (inType) {
    case HapticType::Selection: return "selection";
    case HapticType::Success: return "success";
    case HapticType::Warning: return "warning";
    case HapticType::Failure: return "failure";
    case HapticType::LightImpact: return "light";
    case HapticType::MediumImpact: return "medium";
    case HapticType::HeavyImpact: return "heavy";
    case HapticType::RigidImpact: return "rigid";
    case HapticType::SoftImpact: return "soft";
    case HapticType::None: break;
  }
  return "none";
}

Haptics::RumblePattern Haptics::PatternFor(HapticType inType) {
  // A tick is a short buzz of the light motor; outcomes are longer and lean on the heavy
  // motor; impacts grow in strength from light to heavy; rigid is sharp (light motor),
  // soft is dull (heavy motor).
  switch (inType) {
    // The values are low motor, high motor and milliseconds: this one leaves the heavy motor still
    // and runs the light one at 0.35 for 25 ms.
    case HapticType::Selection: return {0.00f, 0.35f, 25};
    case HapticType::Success: return {0.45f, 0.60f, 120};
    case HapticType::Warning: return {0.60f, 0.40f, 160};
    case HapticType::Failure: return {0.90f, 0.50f, 250};
    case HapticType::LightImpact: return {0.15f, 0.30f, 40};
    case HapticType::MediumImpact: return {0.45f, 0.45f, 60};
    case HapticType::HeavyImpact: return {0.85f, 0.60f, 90};
    case HapticType::RigidImpact: return {0.20f, 0.80f, 30};
    case HapticType::SoftImpact: return {0.50f, 0.10f, 80};
    case HapticType::None: break;
  }
  return {};
}

void Haptics::Play(const HapticRequest& inRequest) {
  if (inRequest.type == HapticType::None) return;
  RequestRecord record;
  record.frame = Time::frameCount();
  record.type = inRequest.type;
  // Says only that the switch was on; rumbled can still be 0, for instance without a device.
  record.played = active_;
  if (active_ && inRequest.alsoRumble) record.rumbled = Rumble(PatternFor(inRequest.type), inRequest.controllerId);
  Trace::Haptic(TypeName(inRequest.type), record.played);
  requests_.Add(record);
}

int Haptics::Rumble(const RumblePattern& inPattern, int inControllerId) {
  if (rumble_ == nullptr) return 0;
  return rumble_->Rumble(inPattern.low, inPattern.high, inPattern.milliseconds, inControllerId);
}

void Haptics::SetRumbleDevice(RumbleDevice* inDevice) {
  // The old device is shut down while the pointer still reaches it. Installing the same device
  // again leaves it running.
  if (rumble_ != nullptr && rumble_ != inDevice) rumble_->Shutdown();
  rumble_ = inDevice;
}

void Haptics::Shutdown() {
  // The pointer is kept, so a later Play still reaches the device.
  if (rumble_ != nullptr) rumble_->Shutdown();
}

}  // namespace rs
