// Sends the level progression reports to the analytics sink: one event with one name each.
#pragma once

#include <string>

#include "platform/base/Manager.h"
#include "platform/scene/Scene.h"

namespace rs {

class AnalyticsManager : public Component, public Manager<AnalyticsManager> {
 public:
  // The product word that leads every progression name.
  static constexpr const char* kServicePrefix = "runstack";

  void LevelStarted(int startedLevel);
  void LevelFailed(int failedLevel);
  void LevelCompleted(int completedLevel);
  void GameClose(int completedLevel);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The name sent for a status ("Started Level ", ...) and number: exposed for tests.
  static std::string ProgressionName(const char* inPhrase, int inLevel);
};

}  // namespace rs
