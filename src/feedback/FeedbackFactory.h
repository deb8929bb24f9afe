// The core loop's extra feedback (GameplayFeedback) and the win party (WinCelebration,
// with its confetti): the sound indexes, the pools of
// bursts and labels and its flash material. Built after the user interface, whose sound
// manager holds the clips and whose canvas holds the labels.
#pragma once

namespace rs {

class GameObject;
class Scene;

GameObject* BuildGameplayFeedback(Scene& ioScene);

}  // namespace rs
