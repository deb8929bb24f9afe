// The runner's money label shows only once the level has money: a "0$" over the runner at
// the start of a level tells the player nothing. Its text is the game's all along.
#include <gtest/gtest.h>

#include "player/PlayerController.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace rs {
namespace {

class MoneyLabel : public ::testing::Test, public test::TestWorld {
 protected:
  void TearDown() override { EndEngine(); }
};

TEST_F(MoneyLabel, HiddenAtZeroShownOnceTheLevelHasMoneyAndHiddenAgainAfterTheNextLoad) {
  BuildRunner();
  Frames(40);
  Text* label = PlayerController::Instance()->playerText.get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "0$");
  EXPECT_EQ(label->color.a, 0.0f) << "nothing to show yet";
  ASSERT_TRUE(Call("UIManager.GameStart"));
  ASSERT_TRUE(Call("EventManager.AddMoney", {"7"}));
  Frames(1);
  EXPECT_EQ(label->text, "7$");
  EXPECT_EQ(label->color.a, 1.0f);
  ASSERT_TRUE(Call("StateMachineGame.ChangeState", {"4"}));  // the next load zeroes the money
  Frames(1);
  EXPECT_EQ(label->text, "0$");
  EXPECT_EQ(label->color.a, 0.0f);
}

}  // namespace
}  // namespace rs
