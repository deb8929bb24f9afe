// The most recent records of something that happened (sounds played, rumbles asked for),
// for tests and tools to read back. Holds at most kCapacity entries: when full, the older
// half is dropped. The storage is taken whole at the first record and kept, so recording
// never allocates again and a long session does not grow.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace rs {

template <class T, size_t kCapacity = 1024>
class RecentRecords {
 public:
  static constexpr size_t capacity() { return kCapacity; }

  void Add(T inRecord) {
    if (records_.capacity() < kCapacity) records_.reserve(kCapacity);
    if (records_.size() >= kCapacity) records_.erase(records_.begin(), records_.begin() + kCapacity / 2);
    records_.push_back(std::move(inRecord));
  }
  void Clear() { records_.clear(); }
  // Oldest first.
  const std::vector<T>& all() const { return records_; }

 private:
  std::vector<T> records_;
};

}  // namespace rs
