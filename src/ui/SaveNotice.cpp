/*
 * Polls the save status on each Update and touches the strip only when the failure reason differs
 * from the one last shown.
 */
#include "ui/SaveNotice.h"

#include "platform/base/FieldWriter.h"
#include "platform/storage/SaveStatus.h"
#include "platform/ui/Text.h"

namespace rs {

std::string SaveNotice::Words(std::string_view inReason) { return "Progress not saved: " + std::string(inReason); }

void SaveNotice::Update() {
  const SaveStatus& status = SaveStatus::Get();
  const std::string_view reason = status.failing() ? status.PlainReason() : std::string_view();
  if (reason == shownReason_) return;
  shownReason_.assign(reason);
  // On recovery the reason is empty, so the old words stay and only the strip is hidden.
  if (Text* text = label.get(); text != nullptr && !reason.empty()) text->SetText(Words(reason));
  if (GameObject* strip = panel.get()) strip->SetActive(!reason.empty());
}

void SaveNotice::Describe(FieldWriter& ioOut) const {
  ioOut.Field("panel", panel.get());
  const Text* text = label.get();
  // An empty label is written as a null object.
  ioOut.Field("label", text != nullptr ? text->gameObject() : nullptr);
}

}  // namespace rs
