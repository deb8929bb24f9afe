// Builds the player and the finish manager into the runner scene.
//
//   Player                 PlayerController, PlayerCollision, kinematic Rigidbody,
//                          SplineFollower (bound to the track by the level), AnimationManager
//     Body (child 0)       tag "Player", trigger Collider (reports to Player), LateralDrag,
//                          PlayerAnimator, PlayerChildController, the running figure
//       Figure             capsule body, sphere head, arms and legs (Animator "Run")
//       StackHead          stack entry 0: the first item follows it
//       FirstPos           where the first collected item is placed
//       LabelAnchor        WorldLabel: the money label floats here
//       SadParticle        played when a level is lost at the finish
//     MaskBurst_0..3       PlayerController.particles
//   PlayerMoneyText        the money label (Text); moves under the canvas once there is one
//   FinishController       FinishController (filled by each level's finish)
//
// Also fills DataManager.ShimmerMaterials and GameManager.PlayerObject/PlayerChildObject,
// so it must run after the core managers are built. Returns the player's root.
#pragma once

namespace rs {

class GameObject;
class Scene;

GameObject* BuildPlayer(Scene& ioScene);

}  // namespace rs
