/*
 * Puts together one event name per level report and hands it to the analytics sink with a status
 * word. Start initialises the sink, and GameClose can also be called by name through an entry
 * point that lasts from Awake to OnDestroy.
 */
#include "core/AnalyticsManager.h"

#include "platform/storage/AnalyticsSink.h"
#include "platform/scene/EntryPoints.h"

namespace rs {

// Nothing is put between phrase and number, so "Started Level " with 3 gives "runstack Started
// Level 3".
std::string AnalyticsManager::ProgressionName(const char* inPhrase, int inLevel) {
  return std::string(kServicePrefix) + " " + inPhrase + std::to_string(inLevel);
}

void AnalyticsManager::LevelStarted(int startedLevel) {
  AnalyticsSink::Get().Progression("start", ProgressionName("Started Level ", startedLevel));
}

void AnalyticsManager::LevelFailed(int failedLevel) {
  AnalyticsSink::Get().Progression("fail", ProgressionName("Failed Level  ", failedLevel));
}

void AnalyticsManager::LevelCompleted(int completedLevel) {
  AnalyticsSink::Get().Progression("complete", ProgressionName("Completed Level ", completedLevel));
}

void AnalyticsManager::GameClose(int completedLevel) {
  AnalyticsSink::Get().Progression("undefined", ProgressionName("Closed Level", completedLevel));
}

void AnalyticsManager::Awake() {
  EntryPoints::Get().Register("AnalyticsManager.GameClose", [this](const EntryArgs& a) { GameClose(a.Int(0)); });
}

void AnalyticsManager::Start() { AnalyticsSink::Get().Initialize(); }

void AnalyticsManager::OnDestroy() { EntryPoints::Get().Unregister("AnalyticsManager.GameClose"); }

}  // namespace rs
