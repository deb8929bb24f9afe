/*
 * Plays a rumble on one or all connected game controllers through SDL, opening them on demand.
 * Each call first prunes the remembered instance ids, then walks the current device list, so
 * controllers plugged in between calls are picked up. Shutdown closes those still remembered.
 */
#include "platform/backends/window/SdlRumble.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace rs {

namespace {

// Clamping first keeps the result within 16 bits: 0.5 gives 32767.5, which rounds to 32768, and
// 1.5 gives 65535.
Uint16 Motor(float inStrength) {
  return static_cast<Uint16>(std::lround(std::clamp(inStrength, 0.0f, 1.0f) * 65535.0f));
}

}  // namespace

int SdlRumble::Rumble(float inLow, float inHigh, int inMilliseconds, int inControllerId) {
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
    // A negative id selects every controller. Other joysticks take no position: with a plain
    // joystick at device 0 and a controller at device 1, id 0 means device 1.
    if (inControllerId >= 0 && position != inControllerId) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(id);
    if (pad == nullptr) {
      pad = SDL_GameControllerOpen(device);
      if (pad == nullptr) continue;
      // Controllers found already open are not recorded, so they are not closed here.
      opened_.push_back(id);
    }
    if (SDL_GameControllerRumble(pad, Motor(inLow), Motor(inHigh), static_cast<Uint32>(inMilliseconds)) == 0) {
      ++rumbled;
    }
  }
  return rumbled;
}

void SdlRumble::Shutdown() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
    for (int32_t id : opened_) {
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(id)) SDL_GameControllerClose(pad);
    }
  }
  opened_.clear();
}

}  // namespace rs
