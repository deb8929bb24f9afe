/*
 * Passes a source's one-shots to the global Audio, scaled by the source's volume and tagged with
 * its index.
 */
#include "platform/feedback/AudioSource.h"

#include "platform/feedback/Audio.h"
#include "platform/feedback/AudioClip.h"
#include "platform/base/FieldWriter.h"
#include "platform/base/Log.h"

namespace rs {

int AudioSource::PlayOneShot(const AudioClip* inClip, float inVolumeScale) {
  if (inClip == nullptr) return -1;
  // A source attached to no object skips the enabled check and still plays.
  if (gameObject() != nullptr && !isActiveAndEnabled()) {
    Log::Warning("AudioSource on \"" + gameObject()->name() + "\" is disabled: clip \"" + inClip->name() +
                 "\" not played");
    return -1;
  }
  return Audio::Get().PlayOneShot(*inClip, volume * inVolumeScale, sourceIndex);
}

void AudioSource::Describe(FieldWriter& ioOut) const {
  ioOut.Field("sourceIndex", sourceIndex);
  ioOut.Field("volume", volume);
}

}  // namespace rs
