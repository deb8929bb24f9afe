// Little-endian 32-bit fields in a byte string: the baked files' headers (sprites, the
// font's atlas) are written and read with these, whatever the machine's byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace rs::LittleEndian {

inline void PutU32(std::string& ioBytes, uint32_t inValue) {
  for (int shift = 0; shift < 32; shift += 8) ioBytes.push_back(static_cast<char>((inValue >> shift) & 0xffu));
}

// The field at inAt (the caller has checked that four bytes are there).
inline uint32_t GetU32(const std::string& inBytes, size_t inAt) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(inBytes[inAt + static_cast<size_t>(k)]);
  return v;
}

inline void PutF32(std::string& ioBytes, float inValue) {
  uint32_t bits = 0;
  std::memcpy(&bits, &inValue, sizeof bits);
  PutU32(ioBytes, bits);
}

inline float GetF32(const std::string& inBytes, size_t inAt) {
  const uint32_t bits = GetU32(inBytes, inAt);
  float v = 0.0f;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace rs::LittleEndian
