#include "platform/feedback/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/base/Context.h"
#include "platform/time/Time.h"
#include "platform/base/Trace.h"

namespace rs {

namespace {

Uint16 Motor(float inStrength) {
  return static_cast<Uint16>(std::lround(std::clamp(inStrength, 0.0f, 1.0f) * 65535.0f));
}

}  // namespace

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
  record.played = active_;
  if (active_ && inRequest.alsoRumble) record.rumbled = Rumble(PatternFor(inRequest.type), inRequest.controllerId);
  Trace::Haptic(TypeName(inRequest.type), record.played);
  if (requests_.size() >= kMaxRecords) requests_.erase(requests_.begin(), requests_.begin() + kMaxRecords / 2);
  requests_.push_back(record);
}

int Haptics::Rumble(const RumblePattern& inPattern, int inControllerId) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
    opened_.clear();  // the subsystem shut down and closed them
    return 0;
  }
  // Close controllers that were unplugged, and forget ones SDL closed itself.
  std::erase_if(opened_, [](int32_t id) {
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(id);
    if (pad == nullptr) return true;
    if (SDL_GameControllerGetAttached(pad)) return false;
    SDL_GameControllerClose(pad);
    return true;
  });

  int rumbled = 0;
  int order = 0;  // position among connected game controllers
  const int devices = SDL_NumJoysticks();
  for (int device = 0; device < devices; ++device) {
    if (!SDL_IsGameController(device)) continue;
    const int position = order++;
    if (inControllerId >= 0 && position != inControllerId) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(id);
    if (pad == nullptr) {
      pad = SDL_GameControllerOpen(device);
      if (pad == nullptr) continue;
      opened_.push_back(id);
    }
    if (SDL_GameControllerRumble(pad, Motor(inPattern.low), Motor(inPattern.high),
                                 static_cast<Uint32>(inPattern.milliseconds)) == 0) {
      ++rumbled;
    }
  }
  return rumbled;
}

void Haptics::Shutdown() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
    for (int32_t id : opened_) {
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(id)) SDL_GameControllerClose(pad);
    }
  }
  opened_.clear();
}

}  // namespace rs
