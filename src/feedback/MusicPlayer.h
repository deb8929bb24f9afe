// The game's music: one loop (assets/sounds/music.wav, made by make_sounds) that plays for
// the whole run on the audio facility's music channel, quietly under the one-shots. It
// follows the sound switch and the game's pause through the global audio pause. A sound
// device that opens late (or, in a browser, at the first tap) gets the loop within half a
// second of opening.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class AudioClip;

class MusicPlayer : public Component {
 public:
  const AudioClip* music = nullptr;  // owned by the clip cache; null plays nothing
  float volume = 0.3f;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  const char* TypeName() const override { return "MusicPlayer"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  int framesToCheck_ = 0;
};

}  // namespace rs
