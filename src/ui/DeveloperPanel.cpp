/*
 * Collects the frame time, level and state every frame and hands them to Format, which builds the
 * line from its arguments alone. A missing manager does not stop the read-out: the level then
 * shows as 0 and the state as a dash.
 */
#include "ui/DeveloperPanel.h"

#include <array>
#include <cmath>

#include "core/GameManager.h"
#include "level/LevelManager.h"
#include "platform/base/FieldWriter.h"
#include "platform/base/NumberWriter.h"
#include "platform/scene/StateMachine.h"
#include "platform/ui/Text.h"
#include "platform/time/Time.h"

namespace rs {

namespace {

// Appends just the n characters written, from an array on the stack, so no temporary string is
// made.
void AppendInt(std::string& ioText, int inValue) {
  std::array<char, NumberWriter::kMaxIntChars> digits{};
  const size_t n = NumberWriter::WriteInt(inValue, digits);
  ioText.append(digits.data(), n);
}

}  // namespace

// A line such as the header's example takes 25 characters, so 64 leaves room for longer numbers.
void DeveloperPanel::Awake() { buffer_.reserve(64); }

void DeveloperPanel::Format(std::string& ioText, float inFrameSeconds, int inLevel, int inState) {
  // Milliseconds with one decimal, e.g. "16.7 ms".
  const long tenths = std::lround(static_cast<double>(inFrameSeconds) * 10000.0);
  ioText.clear();
  // A frame of 0.0167 s gives tenths = 167: 167 / 10 writes 16 and 167 % 10 writes 7.
  AppendInt(ioText, static_cast<int>(tenths / 10));
  ioText.push_back('.');
  AppendInt(ioText, static_cast<int>(tenths % 10));
  ioText.append(" ms  Level ");
  AppendInt(ioText, inLevel);
  ioText.append("  State ");
  if (inState < 0) {
    ioText.push_back('-');
  } else {
    AppendInt(ioText, inState);
  }
}

void DeveloperPanel::Update() {
  Text* text = label.get();
  if (text == nullptr) return;
  int levelNumber = 0;
  // _level counts from 0, so 2 is shown as level 3.
  if (const LevelManager* levels = LevelManager::Instance()) levelNumber = levels->_level + 1;
  int state = -1;
  if (const GameManager* game = GameManager::Instance()) {
    if (const StateMachine* machine = game->StateMachineGame.get()) state = machine->currentState();
  }
  Format(buffer_, Time::unscaledDeltaTime(), levelNumber, state);
  text->SetText(buffer_);
}

void DeveloperPanel::Describe(FieldWriter& ioOut) const {
  const Text* text = label.get();
  ioOut.Field("label", text != nullptr ? text->gameObject() : nullptr);
}

}  // namespace rs
