// The game's meshes, made by code into the engine's MeshLibrary as built-in meshes (sizes in
// world units; flat-shaded and white unless noted, like the engine's primitives):
//
//   "mask_oval"     the plain carnival mask: an oval about 1 wide and 0.54 tall with two eye
//                   holes, a brow dip and a nose notch, curved around the face, 0.04 thick;
//                   its front faces +z, the eyes lie at x = +-0.2
//   "mask_cateye"   rounded cat-eye mask with pointed upper tips and almond eyes, ~1.14 wide
//   "mask_diamond"  faceted diamond-cut mask with rhombus eyes, ~1.12 wide
//   "plume"         a fan of five feathers rising from the origin along +y (about 1 tall),
//                   curling back towards -z; meant to sit on top of a mask
//   "arch"          a gate frame: two posts and an elliptic arch; opening 6 wide (x = +-3)
//                   and 4.1 tall, outside 7 wide and 4.6 tall, 0.6 deep (z = +-0.3), feet
//                   at y = 0
//   "coin"          a flat disc of radius 0.5 facing +-z, 0.12 thick at the rim
//   "spinner"       a hazard bar 5 long along x (0.3 x 0.3 section) on a hub along z;
//                   vertex-coloured red and orange stripes (use a white material)
//   "face"          a cartoon face (eyes with a glint, a smile, blush) for a head that is the
//                   "sphere" primitive, in vertex colours (use a white material): a child
//                   of the head at identity pose, looking along +z
//   "crown"         a crown: a band of radius 0.5, 0.3 tall, standing on y = 0, with five
//                   points around its rim (about 0.6 tall in all)
//   "cape"          a cape hanging 1 unit down -y from a collar at the origin, 0.6 wide at
//                   the top and 1 at the hem, rounded about and flaring out behind (-z)
//   "mask_*_far"    the masks' distant versions (fewer edge points, eye holes without
//                   walls), drawn automatically from kMaskFarDistance world units away
//
// Register is called where the game is set up (and by tests that build the game's
// objects); calling it again changes nothing. Each mesh is built on first use.
#pragma once

namespace rs {

class GameMeshes {
 public:
  // Adds every mesh above to the MeshLibrary.
  static void Register();

  // Camera distance (world units) from which a mask is drawn as its distant version.
  static constexpr float kMaskFarDistance = 28.0f;
};

}  // namespace rs
