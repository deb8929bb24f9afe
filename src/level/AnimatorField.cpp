/*
 * Builds the word lists from the same name functions that DescribeAnimatorFields prints with, so
 * dumped words match the accepted ones.
 */
#include "level/AnimatorField.h"

namespace rs {

std::vector<std::string> EaseWords() {
  std::vector<std::string> n;
  // Needs the Ease values to run from 0 without gaps.
  for (int i = 0; i < kEaseCount; ++i) n.emplace_back(EaseName(static_cast<Ease>(i)));
  return n;
}

std::vector<std::string> LoopTypeWords() {
  return {LoopTypeName(LoopType::Restart), LoopTypeName(LoopType::Yoyo), LoopTypeName(LoopType::Incremental)};
}

std::vector<std::string> RotateModeWords() {
  return {RotateModeName(RotateMode::Fast), RotateModeName(RotateMode::FastBeyond360),
          RotateModeName(RotateMode::WorldAxisAdd), RotateModeName(RotateMode::LocalAxisAdd)};
}

}  // namespace rs
