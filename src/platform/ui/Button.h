// A button on a canvas: a scene-bound press action plus appended click listeners.
//
// A press runs, in this order: the bound action, i.e. the entry point `onClickTarget`
// called with `onClickArgs` through EntryPoints (which writes the `call` trace line), then
// every listener added with AddListener, oldest first. Listeners run even when the bound
// action hid, disabled or switched off this very button: the click that turns the sound
// off still reaches the click-sound listener (which then plays into paused audio).
//
// A press does anything only while the Button component is enabled, `interactable` is set
// and its object is active in the hierarchy. UiInput presses the topmost button under a
// pointer press; scripts and tests may call Press directly.
//
// A button bound to an entry point nobody registered is a set-up error, caught at its Start
// (when the scene is built), not when it is pressed.
//
// Listeners added during a press first run on the next press; RemoveAllListeners during a
// press stops the listeners still due. The button's rectangle is its object's (UiElement.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace rs {

class Button : public Component {
 public:
  using Listener = std::function<void(Button&)>;

  // False: the button ignores presses (it still covers what lies under it).
  bool interactable = true;
  // The bound action: an entry point name ("UIManager.GameStart") and its argument words.
  // Empty: no bound action, only the listeners.
  std::string onClickTarget;
  std::vector<std::string> onClickArgs;

  // Appends a click listener; listeners stay for the button's lifetime.
  void AddListener(Listener inListener);
  void RemoveAllListeners();
  size_t listenerCount() const { return listeners_.size() + pending_.size(); }

  // Runs the bound action and then the listeners; false (and nothing runs) when the button
  // is disabled, not interactable or on an inactive object.
  bool Press();

  // Every button the scene holds, on active and inactive objects alike, in creation order.
  // outButtons is cleared first.
  static void FindAll(const Scene& inScene, std::vector<Button*>& outButtons);

  const char* TypeName() const override { return "Button"; }
  void Describe(FieldWriter& ioOut) const override;
  void Start() override;

 private:
  std::vector<Listener> listeners_;
  std::vector<Listener> pending_;  // added during a press
  int pressDepth_ = 0;
  bool clearRequested_ = false;
};

}  // namespace rs
