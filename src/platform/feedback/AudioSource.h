// A sound source on a scene object: plays clips as one-shots through the global mixer.
//
// Sources do not own a channel: each one-shot takes a free channel of `Audio`, so several
// one-shots of one source overlap and none interrupts another. `sourceIndex` is the number
// under which plays of this source appear in traces and records (the sound manager's list
// index: 0 for interface and level sounds, 1 for pickups and hits).
//
// A source that is disabled, or whose object is inactive, plays nothing (and says so in
// the log), like a speaker that is switched off.
#pragma once

#include "platform/scene/Scene.h"

namespace rs {

class AudioClip;

class AudioSource : public Component {
 public:
  int sourceIndex = 0;  // trace/record index of this source, usually 0 or 1
  float volume = 1.0f;  // 0..1, multiplied with each one-shot's volume scale

  // Plays inClip once at volume * inVolumeScale, on top of whatever is playing. A null
  // clip plays nothing. Returns the mixer channel or -1 (see Audio::PlayOneShot).
  int PlayOneShot(const AudioClip* inClip, float inVolumeScale = 1.0f);

  const char* TypeName() const override { return "AudioSource"; }
  void Describe(FieldWriter& ioOut) const override;
};

}  // namespace rs
