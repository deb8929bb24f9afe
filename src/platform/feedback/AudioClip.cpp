/*
 * Turns WAV images or raw samples into clips, and clips back into WAV files. Load reads a whole
 * file into memory and hands it to FromWav, which walks the chunks and copies the samples; Save
 * writes the image that ToWav builds. FromWav and FromSamples both check channel count and rate
 * before they reach the private constructor, so frameCount() and length() never divide by zero.
 * FromSamples reports bad input by null alone, the others also fill outError.
 */
#include "platform/feedback/AudioClip.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace rs {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Assembled low byte first, so neither the host's byte order nor the alignment of p matters: 0x44
// 0xAC gives 0xAC44, 44100. The caller must have checked that the bytes exist.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would run
  // into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
// Byte by byte: GCC 12 at -O3 misreads a range insert into a reserved vector as an overflow.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

AudioClip::AudioClip(std::string inName, std::vector<int16_t> inSamples, int inChannels, int inSampleRate)
    : name_(std::move(inName)), samples_(std::move(inSamples)), channels_(inChannels), sampleRate_(inSampleRate) {}

// Members are destroyed in reverse order of declaration, so deviceChunk_ lets go before samples_
// is freed. Keep it declared after samples_.
AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string inName, std::vector<int16_t> inSamples, int inChannels,
                                                  int inSampleRate) {
  if (inChannels != 1 && inChannels != 2) return nullptr;
  if (inSampleRate <= 0) return nullptr;
  // The channel check above keeps this modulo from dividing by zero. Five stereo samples become 5
  // - 5 % 2 = 4.
  inSamples.resize(inSamples.size() - inSamples.size() % static_cast<size_t>(inChannels));
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(inName), std::move(inSamples), inChannels, inSampleRate));
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string inName, std::span<const uint8_t> inBytes,
                                              const std::string& inWhere, std::string& outError) {
  auto fail = [&](const std::string& what) -> std::shared_ptr<AudioClip> {
    outError = inWhere + ": " + what;
    return nullptr;
  };
  const uint8_t* data = inBytes.data();
  const size_t size = inBytes.size();
  // The length test comes first so that the compares never read past a short buffer. Bytes 4 to 7,
  // the RIFF size, are skipped.
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    return fail("not a WAV file (expected a RIFF header with form type WAVE)");
  }
  // Walk the chunks. A RIFF size that overstates the file is common in the wild: trust
  // the real length instead, but never read past it.
  bool haveFormat = false;
  uint16_t channels = 0;
  uint32_t rate = 0;
  const uint8_t* pcm = nullptr;
  size_t pcmBytes = 0;
  size_t pos = 12;
  // A whole chunk header must fit, which also keeps the subtraction for available from wrapping.
  // Fewer than 8 trailing bytes are ignored.
  while (pos + 8 <= size) {
    const uint8_t* chunk = data + pos;
    const uint32_t chunkSize = ReadU32(chunk + 4);
    const size_t bodyStart = pos + 8;
    const size_t available = size - bodyStart;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // Both the declared size and the bytes really present must cover the fields read below, the
      // last of which ends at offset 16.
      if (chunkSize < 16 || available < 16) return fail("the fmt chunk is shorter than 16 bytes");
      const uint8_t* f = data + bodyStart;
      uint16_t format = ReadU16(f);
      channels = ReadU16(f + 2);
      rate = ReadU32(f + 4);
      const uint16_t bits = ReadU16(f + 14);
      // If the chunk is too short to hold the sub-format, format stays 0xFFFE and is refused just
      // below.
      if (format == kFormatExtensible && chunkSize >= 40 && available >= 40) {
        format = ReadU16(f + 24);  // first two bytes of the sub-format GUID
      }
      if (format != kFormatPcm) {
        return fail("unsupported sample format " + std::to_string(format) + " (expected integer PCM)");
      }
      if (bits != 16) return fail("unsupported sample size of " + std::to_string(bits) + " bits (expected 16)");
      if (channels != 1 && channels != 2) {
        return fail("unsupported channel count " + std::to_string(channels) + " (expected 1 or 2)");
      }
      if (rate == 0 || rate > 384000) return fail("implausible sample rate " + std::to_string(rate) + " Hz");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail("the data chunk comes before the fmt chunk");
      if (chunkSize > available) return fail("the data chunk is truncated");
      pcm = data + bodyStart;
      pcmBytes = chunkSize;
      break;
    }
    // An overlong chunk ends the walk, since nothing can follow it. If no data chunk was found by
    // then, the error is "no data chunk".
    if (chunkSize > available) break;
    // A 5-byte chunk at pos 12 has its body at 20, so the next starts at 20 + 5 + 1 = 26. The
    // padding may step one past the end; the loop condition catches that.
    pos = bodyStart + chunkSize + (chunkSize & 1u);  // chunks are padded to even sizes
  }
  if (!haveFormat) return fail("no fmt chunk");
  if (pcm == nullptr) return fail("no data chunk");
  const size_t frameBytes = 2u * channels;
  // Stricter than FromSamples, which drops a partial frame: 10 bytes of stereo leave 10 % 4 = 2
  // and are refused.
  if (pcmBytes % frameBytes != 0) {
    return fail("the data chunk holds " + std::to_string(pcmBytes) + " bytes, not a whole number of " +
                std::to_string(frameBytes) + "-byte frames");
  }
  std::vector<int16_t> samples(pcmBytes / 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(ReadU16(pcm + 2 * i));
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(inName), std::move(samples), channels,
                                                  static_cast<int>(rate)));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& inPath, std::string& outError) {
  std::ifstream in(inPath, std::ios::binary);
  if (!in) {
    outError = inPath + ": cannot open the file";
    return nullptr;
  }
  // Read in blocks: a byte at a time through the stream buffer costs a tenth of a second
  // for the game's sounds in a WebAssembly build.
  std::vector<uint8_t> bytes;
  char block[16384];
  while (in) {
    in.read(block, sizeof block);
    // The last read usually comes up short and puts the stream in a failed state, but gcount()
    // still tells how much arrived. A 20000-byte file adds 16384 bytes, then 3616, and then the
    // loop ends.
    bytes.insert(bytes.end(), block, block + in.gcount());
  }
  // Reaching the end sets eofbit and failbit, so only badbit means a real read error.
  if (in.bad()) {
    outError = inPath + ": read error";
    return nullptr;
  }
  return FromWav(std::filesystem::path(inPath).stem().string(), bytes, inPath, outError);
}

std::vector<uint8_t> AudioClip::ToWav() const {
  const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
  // Four stereo frames give 16 data bytes, a RIFF size of 52 and a 60-byte image.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, kFormatPcm);
  PutU16(out, static_cast<uint16_t>(channels_));
  PutU32(out, static_cast<uint32_t>(sampleRate_));
  PutU32(out, static_cast<uint32_t>(sampleRate_ * channels_ * 2));  // bytes per second
  PutU16(out, static_cast<uint16_t>(channels_ * 2));                // bytes per frame
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (int16_t s : samples_) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

bool AudioClip::Save(const std::string& inPath, std::string& outError) const {
  const std::vector<uint8_t> bytes = ToWav();
  std::FILE* f = std::fopen(inPath.c_str(), "wb");
  if (f == nullptr) {
    outError = inPath + ": cannot create the file";
    return false;
  }
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closed even after a short write, so the handle is never leaked. Buffered bytes may reach the
  // file only here, so a failed close counts as a write error.
  const bool closed = std::fclose(f) == 0;
  if (!wrote || !closed) {
    outError = inPath + ": write error";
    return false;
  }
  return true;
}

}  // namespace rs
