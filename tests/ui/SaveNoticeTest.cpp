// The notice on screen while the player's progress cannot be saved.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/storage/SaveStatus.h"
#include "ui/SaveNotice.h"
#include "ui/UiSceneFixture.h"

namespace rs {
namespace {

class UiSaveNotice : public test::UiScene {
 protected:
  GameObject* Strip() { return scene().Find("PanelSaveNotice"); }
  std::string Words() {
    const GameObject* o = scene().Find("TextSaveNotice");
    const Text* t = o != nullptr ? o->GetComponent<Text>() : nullptr;
    return t != nullptr ? t->text : "<none>";
  }
};

TEST_F(UiSaveNotice, ShowsWhileASaveFailsWithItsReasonAndGoesWhenSaved) {
  Build();
  ASSERT_NE(Strip(), nullptr);
  EXPECT_FALSE(Strip()->activeSelf()) << "nothing to say while the saves work";

  SaveStatus::Get().Failed("prefs.json", ENOSPC);
  Frames(1);
  EXPECT_TRUE(Strip()->activeSelf());
  EXPECT_EQ(Words(), "Progress not saved: disk full");

  // A second file failing for another reason: the first reason stays on screen.
  SaveStatus::Get().Failed("Data.json", EROFS);
  Frames(1);
  EXPECT_EQ(Words(), "Progress not saved: disk full");
  SaveStatus::Get().Saved("prefs.json");
  Frames(1);
  EXPECT_TRUE(Strip()->activeSelf()) << "one file is still not saved";
  EXPECT_EQ(Words(), "Progress not saved: read-only storage");

  SaveStatus::Get().Saved("Data.json");
  Frames(1);
  EXPECT_FALSE(Strip()->activeSelf());
}

}  // namespace
}  // namespace rs
