// Builds the runner scene's user interface in code: the "Canvas" with every panel and the
// UIManager, the screen fade above it, then the SoundManager (and the HapticManager) so
// that their Start wires every button the canvas holds.
//
// Laid out for a 720 x 1280 portrait screen in canvas units from the screen centre, y up;
// the canvas's CanvasScaler scales that layout to fit any screen (Expand: the whole design
// screen stays visible) and keeps the edge pieces on the safe area's edges: the HUD row and
// the settings gear to the top (gear top left, coin counter and market button top right),
// the start button and prompt to the bottom, the developer readout to the bottom; win,
// lose, reward and market panels and the tutorial hints stay centred; backdrops stretch
// over the whole screen. From back to front: start panel (gear with its two switches, market button, big round
// start button, prompt), tutorial panel, end-of-level backdrop with the four background
// halves, HUD (level label top centre, coin counter with icon top right), win panel (with
// the progress bar), lose panel, reward panel (multiplier scale and arrow, coin burst,
// collect and next/restart buttons), market panel, developer panel.
//
// Sounds come from assets/sounds/*.wav (made by tools/make_sounds). A missing or unreadable
// file is reported as a warning and its category stays silent; the game runs on.
#pragma once

namespace rs {

class GameObject;
class Scene;

// Creates the canvas, its panels and the feedback managers; returns the canvas object.
// Call after the game core (the bus must exist) and before the tutorials.
GameObject* BuildUi(Scene& ioScene);

}  // namespace rs
