// Builds the controls' part of the runner scene in code: cameras and controller switching,
// the first-level swerve hint, and the free-roam zone that levels can place.
//
// In the lead's order: BuildCameras after the player, BuildTutorials after the user
// interface; RegisterControlsPrefabs with the other kinds, before levels load.
//
//   Main Camera          tag "MainCamera": Camera + CameraBrain (0.6 s in-out blends)
//   CameraManager        CameraManager + ControllerManager
//     cameraStateMachine StateMachine "cameraStateMachine", three inactive states that are
//                        the virtual cameras themselves:
//       ShotCam00        start: low, in front of the character, looking at it
//       ShotCam01        running: behind and above, looking down the track
//       ShotCam02        finish: ahead of the runner, turned back to face the characters
//                        (switched on at the mask points, and by state 2)
//   Canvas/SwerveTutorial  hand + arrows hint over the start panel (first level only)
//
// "idle_zone" (a level object, beside the road):
//   idle_zone            a round plaza; IdleModeSwitch (the way into and out of the mode)
//     IdleCanvas         Canvas (drawn under the main user interface)
//       Joystick         inactive until the idle mode: the floating joystick (base, knob) and
//                        IdleCam, a virtual camera on the roamer that goes live with it
//       IdleTutorial     on the ordinary level that has the zone: a hand and "Drag to walk"
//                        while the mode starts
//     IdleButtons        Canvas drawn above the main user interface
//       ExploreButton    "Explore", top right on the start screen: starts the level in the mode
//       BackButton       "Back to run", top centre while exploring: back to steering
//     Roamer             IdleController (drag: the player's; joystick: the one above);
//                        child 0 is the walking buddy that turns towards its travel
//   Settings: "speed" (integer, world units per second, 1..20, default 4).
#pragma once

namespace rs {

class GameObject;
class PrefabRegistry;
class Scene;

// The cameras and the controller switching. Call after the player is built (the drag
// control is found on "Player"/"Body"). Returns the "CameraManager" object.
GameObject* BuildCameras(Scene& ioScene);
// The swerve hint under the user interface's "Canvas" (or a canvas of its own when there is
// none). Call after the user interface, so the first level's number is read before its start.
GameObject* BuildTutorials(Scene& ioScene);
// Registers "idle_zone".
void RegisterControlsPrefabs(PrefabRegistry& ioRegistry);

}  // namespace rs
