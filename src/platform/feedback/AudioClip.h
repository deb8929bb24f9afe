// A sound clip: a name and 16-bit PCM samples, mono or stereo.
//
// Clips are plain data: loading one needs no audio device, so tests and tools can read and
// write them anywhere. The mixer's converted copy (in the device's format) is made on the
// first play and kept until the clip dies or the device is reopened; destroying a clip that
// is still playing stops that sound first, so the mixer never reads freed samples.
//
// WAV files: RIFF/WAVE with a PCM `fmt ` chunk (format 1, or WAVE_FORMAT_EXTENSIBLE with
// the PCM sub-format), 16 bits, 1 or 2 channels, any rate (the game's own clips are
// 44100 Hz). Anything else is refused with a message naming the file and the problem.
//
// Lifetime: shared by everyone that plays it (`std::shared_ptr`); scene components keep
// plain pointers to clips owned by the asset set that loaded them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rs {

class AudioClip {
 public:
  // Reads a WAV file. The clip's name is the file name without folder and extension
  // ("assets/sounds/pop.wav" -> "pop"). On failure returns null and sets outError to
  // "<path>: <what is wrong>".
  static std::shared_ptr<AudioClip> Load(const std::string& inPath, std::string& outError);
  // Parses a WAV image already in memory. inWhere names the source in error messages.
  static std::shared_ptr<AudioClip> FromWav(std::string inName, std::span<const uint8_t> inBytes,
                                            const std::string& inWhere, std::string& outError);
  // Builds a clip from interleaved samples. inChannels is 1 or 2; inSampleRate in Hz
  // (usually 44100). A trailing partial frame is dropped.
  static std::shared_ptr<AudioClip> FromSamples(std::string inName, std::vector<int16_t> inSamples,
                                                int inChannels = 1, int inSampleRate = 44100);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  ~AudioClip();

  // The clip's name as traces and records show it ("pop").
  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // Interleaved samples (left, right, left, ... for stereo).
  const std::vector<int16_t>& samples() const { return samples_; }
  int frameCount() const { return static_cast<int>(samples_.size()) / channels_; }
  // Length in seconds.
  float length() const { return static_cast<float>(frameCount()) / static_cast<float>(sampleRate_); }

  // The clip as a complete WAV file image (44-byte header + samples, little-endian).
  std::vector<uint8_t> ToWav() const;
  // Writes ToWav() to a file. On failure returns false and sets outError.
  bool Save(const std::string& inPath, std::string& outError) const;

 private:
  friend class Audio;
  friend class SdlAudioDevice;  // keeps its converted copy here (window backend)
  friend class WebAudioDevice;  // keeps its AudioBuffer here (browser backend)
  AudioClip(std::string inName, std::vector<int16_t> inSamples, int inChannels, int inSampleRate);

  std::string name_;
  std::vector<int16_t> samples_;
  int channels_ = 1;
  int sampleRate_ = 44100;
  // The mixer's copy of the samples, owned with a deleter that stops and frees it. Made by
  // the device on first play; deviceEpoch_ tells which opening of the device it was made for.
  mutable std::shared_ptr<void> deviceChunk_;
  mutable int deviceEpoch_ = 0;
};

}  // namespace rs
