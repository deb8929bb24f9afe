// Every test runs on an engine context of its own: made before the test's fixture and
// destroyed after it, so no engine state (clock, pointer, registries, managers, recorded
// sounds, ...) carries over from one test to the next.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/EngineContext.h"

namespace rs::test {
namespace {

class FreshContext final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { context_ = std::make_unique<EngineContext>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { context_.reset(); }

 private:
  std::unique_ptr<EngineContext> context_;
};

// Installed before main runs the tests; gtest owns and deletes the listener.
const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshContext);
  return true;
}();

}  // namespace
}  // namespace rs::test
