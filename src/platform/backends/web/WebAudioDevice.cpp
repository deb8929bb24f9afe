/*
 * Splits Web Audio playback between C++ methods, which hold the open and start state, and
 * JavaScript functions, which hold the context, the channel table and the buffers by id. Open must
 * come before Start, and Start before a play can sound. Play uploads a clip's samples when the
 * clip has no buffer from the current context, then hands the buffer's id to a channel. Pause,
 * Resume and Halt share one control function that walks the channels, and that walk also clears
 * those whose sound is over.
 */
#include "platform/backends/web/WebAudioDevice.h"

#include <emscripten.h>

#include <cstdint>
#include <memory>

#include "platform/feedback/AudioClip.h"

namespace rs {

namespace {

// Buffer ids, unique for the page's life (a freed clip's id is never reused).
int gNextBuffer = 1;

}  // namespace

// The context and its channels: Module.runstackAudio = { context, out, channels[],
// buffers{} }. A channel is null (free) or { buffer, volume, offset (seconds into the
// clip while paused), startedAt (context time of the clip's start), paused, source }.
EM_JS(int, rs_wa_open, (int channels), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  let context;
  try { context = new Context(); } catch (e) { return 0; }
  const out = context.createGain();
  out.connect(context.destination);
  const a = { context: context, out: out, channels: new Array(channels).fill(null), buffers: {} };
  // A sound that has played out frees its channel (also before its ended event comes).
  a.ended = function(c) {
    return !c.paused && c.source && context.currentTime - c.startedAt >= c.source.buffer.duration;
  };
  a.start = function(c) {
    // A source node can be started only once, so each resume needs a new one; the buffer is
    // shared.
    const source = context.createBufferSource();
    source.buffer = a.buffers[c.buffer];
    const gain = context.createGain();
    gain.gain.value = c.volume;
    source.connect(gain);
    gain.connect(out);
    source.onended = function() {
      // A late event from an earlier source must not free a channel that has since been resumed or
      // given another sound, hence both checks.
      const i = a.channels.indexOf(c);
      if (i >= 0 && c.source === source) a.channels[i] = null;
    };
    // Dating the start back by the offset keeps currentTime - startedAt equal to the place in the
    // clip: resumed at 12 s with offset 3, startedAt is 9, and at 14 s the place is 5.
    c.startedAt = context.currentTime - c.offset;
    c.source = source;
    source.start(0, c.offset);
  };
  a.stop = function(c) {
    if (!c.source) return;
    const source = c.source;
    c.source = null;
    source.onended = null;
    try { source.stop(); } catch (e) {}
  };
  a.each = function(channel, fn) {
    for (let i = 0; i < a.channels.length; ++i) {
      const c = a.channels[i];
      if (c && (channel < 0 || channel === i)) {
        // Clearing the current slot is harmless here, as the walk goes by index and the array
        // keeps its length.
        if (a.ended(c)) { a.channels[i] = null; continue; }
        fn(c, i);
      }
    }
  };
  Module.runstackAudio = a;
  return 1;
});

EM_JS(void, rs_wa_close, (), {
  const a = Module.runstackAudio;
  if (!a) return;
  a.each(-1, function(c) { a.stop(c); });
  a.context.close().catch(function() {});
  Module.runstackAudio = null;
});

// A clip's samples (16-bit, interleaved) as an AudioBuffer; false where the browser
// refuses its format.
EM_JS(int, rs_wa_buffer, (int id, const int16_t* samples, int count, int channels, int rate), {
  const a = Module.runstackAudio;
  const frames = Math.floor(count / channels);
  if (!a || frames <= 0) return 0;
  let buffer;
  try { buffer = a.context.createBuffer(channels, frames, rate); } catch (e) { return 0; }
  const from = samples >> 1;
  for (let ch = 0; ch < channels; ++ch) {
    const data = buffer.getChannelData(ch);
    // HEAP16 counts in 16-bit units, so the byte address was halved. In a stereo clip, frame 2 of
    // channel 1 is sample 2 * 2 + 1 = 5. Dividing by 32768 maps -32768 to -1 and 32767 to just
    // under 1.
    for (let i = 0; i < frames; ++i) data[i] = HEAP16[from + i * channels + ch] / 32768;
  }
  a.buffers[id] = buffer;
  return 1;
});

EM_JS(void, rs_wa_free, (int id), {
  const a = Module.runstackAudio;
  if (!a || !a.buffers[id]) return;
  for (let i = 0; i < a.channels.length; ++i) {
    // Paused channels are dropped too: they have no source, but a resume would look up the deleted
    // buffer.
    const c = a.channels[i];
    if (c && c.buffer === id) { a.stop(c); a.channels[i] = null; }
  }
  delete a.buffers[id];
});

EM_JS(int, rs_wa_play, (int channel, int id, float volume, int paused), {
  const a = Module.runstackAudio;
  if (!a || !a.buffers[id] || channel >= a.channels.length) return -1;
  if (channel < 0) {
    a.each(-1, function() {});  // frees the channels that have played out
    // The lowest free channel is taken; with none free the play is refused and no sound is cut
    // off.
    channel = a.channels.indexOf(null);
    if (channel < 0) return -1;
  } else if (a.channels[channel]) {
    a.stop(a.channels[channel]);
  }
  const c = { buffer: id, volume: Math.min(1, Math.max(0, volume)), offset: 0, startedAt: 0, paused: !!paused, source: null };
  a.channels[channel] = c;
  if (!c.paused) a.start(c);
  return channel;
});

// A paused sound still counts as playing, since it keeps its channel; -1 asks about the whole
// table.
EM_JS(int, rs_wa_playing, (int channel), {
  const a = Module.runstackAudio;
  let any = 0;
  if (a) a.each(channel, function() { any = 1; });
  return any;
});

// 0 pause, 1 resume, 2 halt; channel -1 for all.
EM_JS(void, rs_wa_control, (int channel, int what), {
  const a = Module.runstackAudio;
  if (!a) return;
  a.each(channel, function(c, i) {
    if (what === 0 && !c.paused) {
      // Must be read before the stop, which clears c.source and with it the duration that caps the
      // offset.
      c.offset = Math.min(a.context.currentTime - c.startedAt, c.source ? c.source.buffer.duration : 0);
      c.paused = true;
      a.stop(c);
    } else if (what === 1 && c.paused) {
      c.paused = false;
      a.start(c);
    } else if (what === 2) {
      a.stop(c);
      a.channels[i] = null;
    }
  });
});

WebAudioDevice::~WebAudioDevice() { Close(); }

bool WebAudioDevice::Open(bool, int inChannels, int) {
  Close();
  requested_ = true;
  channels_ = inChannels;
  return true;
}

void WebAudioDevice::Close() {
  if (started_) rs_wa_close();
  // epoch_ is kept, so buffers made in the closed context don't pass for ones of the next.
  requested_ = started_ = tried_ = pausedAll_ = false;
}

bool WebAudioDevice::Start() {
  // A failed attempt is not repeated until Open or Close clears tried_.
  if (!requested_ || tried_) return started_;
  tried_ = true;
  started_ = rs_wa_open(channels_) != 0;
  if (started_) {
    ++epoch_;
    if (pausedAll_) rs_wa_control(-1, 0);
  }
  return started_;
}

std::string WebAudioDevice::driver() const {
  if (started_) return "webaudio";
  return requested_ && !tried_ ? "web (deferred)" : std::string();
}

bool WebAudioDevice::Playing(int inChannel) { return started_ && rs_wa_playing(inChannel) != 0; }

int WebAudioDevice::Play(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) {
  if (!started_) return -1;
  // The clip's buffer, made on its first play in this context and freed with the clip.
  if (!inClip.deviceChunk_ || inClip.deviceEpoch_ != epoch_) {
    const int id = gNextBuffer++;
    const std::vector<int16_t>& s = inClip.samples();
    // On failure the clip is left unchanged, so its next play tries again under a new id.
    if (!rs_wa_buffer(id, s.data(), static_cast<int>(s.size()), inClip.channels(), inClip.sampleRate())) return -1;
    // Replacing a chunk from an older context can run its deleter now. Its id is unknown to the
    // new context, so rs_wa_free does nothing: going from id 4 to 9 leaves 9 in place.
    inClip.deviceChunk_ = std::shared_ptr<void>(new int(id), [](void* inId) {
      rs_wa_free(*static_cast<int*>(inId));
      delete static_cast<int*>(inId);
    });
    inClip.deviceEpoch_ = epoch_;
  }
  return rs_wa_play(inChannel, *static_cast<const int*>(inClip.deviceChunk_.get()), inVolume, inPaused ? 1 : 0);
}

int WebAudioDevice::PlayLoop(int inChannel, const AudioClip& inClip, float inVolume, bool inPaused) {
  return started_ ? device_.PlayLoop(inChannel, inClip, inVolume, inPaused) : -1;
}

void WebAudioDevice::Pause(int inChannel) {
  if (inChannel < 0) pausedAll_ = true;
  if (started_) rs_wa_control(inChannel, 0);
}

void WebAudioDevice::Resume(int inChannel) {
  if (inChannel < 0) pausedAll_ = false;
  if (started_) rs_wa_control(inChannel, 1);
}

void WebAudioDevice::Halt(int inChannel) {
  if (started_) rs_wa_control(inChannel, 2);
}

}  // namespace rs
