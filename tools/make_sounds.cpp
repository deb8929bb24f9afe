// make_sounds: synthesises the game's sound clips and writes them as 16-bit mono WAV files:
// the one-shots at 44.1 kHz, the music loop at 22.05 kHz (its highest partial is near
// 2 kHz, far under the lower rate's 11 kHz limit, and the audio devices resample a clip of
// any rate, so the loop sounds the same at half the bytes).
//
//   make_sounds [OUTPUT_DIR]      (default: the game's assets/sounds folder)
//
// Every clip is built from sines, a few harmonics and filtered noise, shaped by smooth
// envelopes: each starts from silence and fades to an exact zero, so a clip cut off or
// overlapped never clicks. Peaks stay well below full scale (gentle, and several
// one-shots can overlap without clipping). The noise generator has a fixed seed per clip,
// so the output is the same on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/feedback/AudioClip.h"

namespace {

// Samples a second of the clip being made; set per recipe before it is built.
int sampleRate = 44100;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

using Buffer = std::vector<float>;

Buffer Silence(float inSeconds) { return Buffer(static_cast<size_t>(inSeconds * sampleRate), 0.0f); }
float TimeOf(size_t inIndex) { return static_cast<float>(inIndex) / sampleRate; }

// Rises linearly over inAttack seconds, then decays exponentially with time constant inDecay.
float AttackDecay(float t, float inAttack, float inDecay) {
  if (t < 0) return 0;
  if (t < inAttack) return t / inAttack;
  return std::exp(-(t - inAttack) / inDecay);
}

// Deterministic white noise in [-1, 1] (xorshift32).
class Noise {
 public:
  explicit Noise(uint32_t inSeed) : state_(inSeed != 0 ? inSeed : 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

// Chamberlin state-variable filter; Band() gives the band-pass output.
class BandPass {
 public:
  float Step(float inSample, float inCenterHz, float inQ) {
    const float f = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(inCenterHz, sampleRate / 6.0f) / sampleRate);
    low_ += f * band_;
    const float high = inSample - low_ - band_ / inQ;
    band_ += f * high;
    return band_;
  }

 private:
  float low_ = 0;
  float band_ = 0;
};

// A sine whose frequency may change every sample (phase is accumulated, so sweeps are smooth).
class Oscillator {
 public:
  float Step(float inHz) {
    const float v = std::sin(phase_);
    phase_ += kTwoPi * inHz / sampleRate;
    if (phase_ > kTwoPi) phase_ -= kTwoPi;
    return v;
  }

 private:
  float phase_ = 0;
};

// Adds a bell-like note starting at inStart seconds: partials at inHz x {1, 2, 3} with
// falling weights, each decaying faster the higher it is.
void AddNote(Buffer& io, float inStart, float inHz, float inGain, float inDecay, float inAttack = 0.004f) {
  const float weights[] = {1.0f, 0.30f, 0.10f};
  for (size_t i = 0; i < io.size(); ++i) {
    const float t = TimeOf(i) - inStart;
    if (t < 0) continue;
    float v = 0;
    for (int k = 0; k < 3; ++k) {
      const float env = AttackDecay(t, inAttack, inDecay / static_cast<float>(k + 1));
      v += weights[k] * env * std::sin(kTwoPi * inHz * static_cast<float>(k + 1) * t);
    }
    io[i] += inGain * v;
  }
}

// Scales to the given peak, then fades in over 2 ms and out over the last 12 ms (at most a
// fifth of the clip) so both ends are exactly silent.
std::vector<int16_t> Finish(Buffer inSignal, float inPeak) {
  float peak = 0;
  for (float v : inSignal) peak = std::max(peak, std::fabs(v));
  const float scale = peak > 0 ? inPeak / peak : 0;
  const size_t n = inSignal.size();
  const size_t fadeIn = std::min<size_t>(static_cast<size_t>(0.002f * sampleRate), n / 5);
  const size_t fadeOut = std::min<size_t>(static_cast<size_t>(0.012f * sampleRate), n / 5);
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    float g = scale;
    if (i < fadeIn) g *= static_cast<float>(i) / static_cast<float>(fadeIn);
    if (i + fadeOut >= n) g *= static_cast<float>(n - 1 - i) / static_cast<float>(fadeOut);
    out[i] = static_cast<int16_t>(std::lround(std::clamp(inSignal[i] * g, -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

// Pickup: a soft rounded "bloop", pitch gliding up.
Buffer Pop() {
  Buffer b = Silence(0.14f);
  Oscillator osc;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(i);
    const float hz = 420.0f + 480.0f * (1.0f - std::exp(-t / 0.02f));
    b[i] = AttackDecay(t, 0.004f, 0.035f) * osc.Step(hz);
  }
  return b;
}

// Coin: a two-note chime, B5 then E6.
Buffer Coin() {
  Buffer b = Silence(0.5f);
  AddNote(b, 0.0f, 987.77f, 0.7f, 0.06f);
  AddNote(b, 0.075f, 1318.51f, 1.0f, 0.14f);
  return b;
}

// Hit: a dull low thump with a short burst of muffled noise.
Buffer Thud() {
  Buffer b = Silence(0.28f);
  Oscillator osc;
  Noise noise(0x7410u);
  float lowpassed = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(i);
    const float hz = 50.0f + 90.0f * std::exp(-t / 0.06f);
    lowpassed += 0.05f * (noise.Next() - lowpassed);  // one-pole low-pass, about 350 Hz
    b[i] = AttackDecay(t, 0.003f, 0.07f) * osc.Step(hz) + 2.0f * AttackDecay(t, 0.002f, 0.025f) * lowpassed;
  }
  return b;
}

// Gate: a breathy swish, band-passed noise sweeping upward under a smooth arch.
Buffer Swish() {
  Buffer b = Silence(0.35f);
  Noise noise(0x5115u);
  BandPass filter;
  const float length = static_cast<float>(b.size()) / sampleRate;
  for (size_t i = 0; i < b.size(); ++i) {
    const float u = TimeOf(i) / length;
    const float arch = std::pow(std::sin(std::numbers::pi_v<float> * u), 2.0f);
    const float center = 600.0f * std::pow(4000.0f / 600.0f, u);
    b[i] = arch * filter.Step(noise.Next(), center, 1.5f);
  }
  return b;
}

// Win: a rising arpeggio C5 E5 G5 C6, the last note held, with a quiet octave above it.
Buffer Win() {
  Buffer b = Silence(1.1f);
  const float notes[] = {523.25f, 659.26f, 783.99f};
  for (int k = 0; k < 3; ++k) AddNote(b, 0.12f * static_cast<float>(k), notes[k], 0.8f, 0.16f);
  AddNote(b, 0.36f, 1046.50f, 1.0f, 0.32f);
  AddNote(b, 0.36f, 2093.00f, 0.15f, 0.20f, 0.02f);
  return b;
}

// Loss: a falling G4 E4 C4, the last note sagging a semitone, darker than the win.
Buffer Lose() {
  Buffer b = Silence(1.0f);
  AddNote(b, 0.0f, 392.00f, 0.8f, 0.14f, 0.008f);
  AddNote(b, 0.2f, 329.63f, 0.8f, 0.14f, 0.008f);
  Oscillator osc;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(i) - 0.4f;
    if (t < 0) {
      osc.Step(0);
      continue;
    }
    const float hz = 261.63f * std::pow(2.0f, -t / 0.6f / 12.0f);  // one semitone down over 0.6 s
    b[i] += 0.9f * AttackDecay(t, 0.01f, 0.22f) * osc.Step(hz * (1.0f + 0.004f * std::sin(kTwoPi * 5.0f * t)));
  }
  return b;
}

// Button: a tiny soft tick.
Buffer Click() {
  Buffer b = Silence(0.05f);
  Noise noise(0xC11Cu);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(i);
    const float tone = std::sin(kTwoPi * 1900.0f * t) + 0.4f * std::sin(kTwoPi * 3100.0f * t);
    b[i] = AttackDecay(t, 0.0008f, 0.007f) * tone + 0.3f * AttackDecay(t, 0.0005f, 0.0015f) * noise.Next();
  }
  return b;
}

// Tap to play: a short upward whoosh with a rising tone inside it.
Buffer Start() {
  Buffer b = Silence(0.45f);
  Noise noise(0x57A7u);
  BandPass filter;
  Oscillator osc;
  const float length = static_cast<float>(b.size()) / sampleRate;
  for (size_t i = 0; i < b.size(); ++i) {
    const float u = TimeOf(i) / length;
    const float arch = std::sin(std::numbers::pi_v<float> * std::pow(u, 0.7f));  // quicker rise, longer tail
    const float center = 300.0f * std::pow(2500.0f / 300.0f, u);
    b[i] = arch * (filter.Step(noise.Next(), center, 2.0f) + 0.12f * osc.Step(330.0f + 330.0f * u));
  }
  return b;
}

// Level load: a soft open fifth (C5 + G5), slowly swelling and fading, slightly detuned
// for warmth.
Buffer Load() {
  Buffer b = Silence(0.7f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(i);
    const float env = AttackDecay(t, 0.08f, 0.22f);
    const float v = std::sin(kTwoPi * 523.25f * t) + std::sin(kTwoPi * 524.5f * t) + 0.7f * std::sin(kTwoPi * 783.99f * t);
    b[i] = env * v;
  }
  return b;
}

// A mask handed out at the finish: a bright two-note pluck (E6 then B6), quick and light,
// so a dozen in a row sparkle rather than drone.
Buffer PutMask() {
  Buffer b = Silence(0.28f);
  AddNote(b, 0.0f, 1318.51f, 0.7f, 0.08f, 0.002f);
  AddNote(b, 0.06f, 1975.53f, 0.55f, 0.12f, 0.002f);
  return b;
}

// Music: a gentle loop of 4.8 s (two bars at 100 beats a minute): a plucked arpeggio over
// C, A minor, F and G, each chord a soft low fifth under two rising notes. Every note dies
// away inside the loop, so it repeats without a seam.
Buffer Music() {
  Buffer b = Silence(4.8f);
  const float beat = 0.6f;
  const float chords[4][4] = {{130.81f, 196.00f, 523.25f, 659.26f},
                              {110.00f, 164.81f, 440.00f, 523.25f},
                              {87.31f, 130.81f, 349.23f, 440.00f},
                              {98.00f, 146.83f, 392.00f, 493.88f}};
  for (int c = 0; c < 4; ++c) {
    const float at = 2.0f * beat * static_cast<float>(c);
    AddNote(b, at, chords[c][0], 0.55f, 0.45f, 0.02f);
    AddNote(b, at, chords[c][1], 0.35f, 0.40f, 0.02f);
    AddNote(b, at + 0.5f * beat, chords[c][2], 0.45f, 0.18f);
    AddNote(b, at + beat, chords[c][3], 0.40f, 0.18f);
    AddNote(b, at + 1.5f * beat, chords[c][2], 0.30f, 0.15f);
  }
  return b;
}

struct Recipe {
  const char* name;
  std::function<Buffer()> build;
  float peak;          // fraction of full scale
  int rate = 44100;    // samples a second
};

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path outDir = argc > 1 ? std::filesystem::path(argv[1])
                                                : std::filesystem::path(RUNSTACK_DEFAULT_ASSETS) / "sounds";
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "make_sounds: cannot create %s: %s\n", outDir.string().c_str(), ec.message().c_str());
    return 1;
  }
  const Recipe recipes[] = {
      {"pop", Pop, 0.50f},     {"coin", Coin, 0.45f},   {"thud", Thud, 0.60f},
      {"swish", Swish, 0.40f}, {"win", Win, 0.45f},     {"lose", Lose, 0.40f},
      {"click", Click, 0.35f}, {"start", Start, 0.45f}, {"load", Load, 0.30f},
      {"putmask", PutMask, 0.35f}, {"music", Music, 0.30f, 22050},
  };
  int failures = 0;
  for (const Recipe& r : recipes) {
    sampleRate = r.rate;
    auto clip = rs::AudioClip::FromSamples(r.name, Finish(r.build(), r.peak), 1, sampleRate);
    const std::string path = (outDir / (std::string(r.name) + ".wav")).string();
    std::string error;
    if (!clip || !clip->Save(path, error)) {
      std::fprintf(stderr, "make_sounds: %s\n", error.c_str());
      ++failures;
      continue;
    }
    std::printf("%s  %.3f s\n", path.c_str(), static_cast<double>(clip->length()));
  }
  return failures == 0 ? 0 : 1;
}
