#include "app/RunReporter.h"

#include <limits>

#include "core/DataManager.h"
#include "core/EventManager.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/time/Time.h"

namespace rs {


void RunReporter::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&RunReporter::LoadLevel>(this));
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&RunReporter::GameWin>(this));
  ioBus.ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&RunReporter::GameLose>(this));
}

void RunReporter::LoadLevel() {
  loadFrame_ = Time::frameCount();
  // The number on the level label: the saved level plus one, also for a level drawn from
  // the extra levels (whose index in their own list means nothing to the player).
  const int saved = PreferenceStore::Get().GetInt("level", 0);
  shownLevel_ = saved < std::numeric_limits<int>::max() ? saved + 1 : saved;
}
void RunReporter::GameWin(int32_t) { Finish(true); }
void RunReporter::GameLose(int32_t) { Finish(false); }

void RunReporter::Finish(bool inWin) {
  // The line is printed at the next update, once every handler of the end event (the one
  // that saves the coins among them) has run.
  pending_ = true;
  pendingWin_ = inWin;
  pendingLevel_ = shownLevel_;
  pendingMoney_ = DataManager::Instance() ? DataManager::Instance()->Money : 0.0f;
  pendingFrames_ = Time::frameCount() - loadFrame_;
}

void RunReporter::Update() {
  if (!pending_) return;
  pending_ = false;
  ++ends_;
  if (pendingWin_) ++wins_;
  const int coins = PreferenceStore::Get().GetInt("coin", 0);
  std::fprintf(out, "{\"level\":%d,\"result\":\"%s\",\"money\":%g,\"coins\":%d,\"frames\":%d}\n", pendingLevel_,
               pendingWin_ ? "win" : "lose", static_cast<double>(pendingMoney_), coins, pendingFrames_);
  std::fflush(out);
}

}  // namespace rs
