// The OpenGL renderer on a real context: a small track scene is drawn, read back and
// checked pixel by pixel where the answer is known (sky, a coloured box, a property-block
// colour, the 2D list), batching is checked by counting draws, and a screenshot is
// written. Runs under xvfb-run, or with SDL's offscreen driver when there is no display;
// skips when no GL 3.3 context can be made.
//
// RUNSTACK_SCREENSHOT_DIR, when set, receives the PNGs of the scenes for a look by eye.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "art/GameMeshes.h"
#include "platform/camera/Camera.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/spline/SplineMesh.h"
#include "platform/spline/SplinePath.h"
#include "platform/time/Time.h"
#include "platform/backends/window/GlProgram.h"
#include "platform/backends/window/GlRenderer.h"
#include "platform/backends/window/GlTextures.h"
#include "platform/render/Font.h"

#include <stb/stb_image_write.h>

namespace rs {
namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

Camera* AddCamera(Scene& ioScene, const Vec3& inPosition, const Vec3& inEuler) {
  GameObject* o = ioScene.CreateObject("Main Camera");
  o->SetTag("MainCamera");
  o->transform().SetLocalPosition(inPosition);
  o->transform().SetLocalEulerAngles(inEuler);
  return o->AddComponent<Camera>();
}

MeshRenderer* AddMesh(Scene& ioScene, const char* inMesh, Material* inMaterial, const Vec3& inPosition,
                      const Vec3& inEuler = Vec3(0.0f), const Vec3& inScale = Vec3(1.0f)) {
  GameObject* o = ioScene.CreateObject(inMesh);
  o->transform().SetLocalPosition(inPosition);
  o->transform().SetLocalEulerAngles(inEuler);
  o->transform().SetLocalScale(inScale);
  return o->AddComponent<MeshRenderer>(MeshLibrary::Get().Builtin(inMesh), inMaterial);
}

class RendererSmoke : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GameMeshes::Register();  // every built-in mesh is drawn, the game's too
    if (std::getenv("DISPLAY") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      skipReason_ = std::string("SDL video: ") + SDL_GetError();
      return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // as the game's window: the scene goes straight in
    window_ = SDL_CreateWindow("runstack renderer test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                               kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
      skipReason_ = std::string("window: ") + SDL_GetError();
      return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
      skipReason_ = std::string("GL 3.3 core context: ") + SDL_GetError();
      return;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0);
    GlRenderer::Options options;
    if (const char* msaa = std::getenv("RUNSTACK_MSAA")) options.msaaSamples = std::atoi(msaa);
    renderer_ = new GlRenderer(window_, options);
  }

  static void TearDownTestSuite() {
    delete renderer_;
    renderer_ = nullptr;
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
  }

  void SetUp() override {
    if (renderer_ == nullptr) GTEST_SKIP() << skipReason_;
    ASSERT_TRUE(renderer_->ok()) << renderer_->error();
    Screen::Get().SetSize(kWidth, kHeight);
    Canvas2D::Get().BeginFrame(kWidth, kHeight);
  }

  // One frame: draw, read back, show. Pixel (x, y) counts from the top-left.
  void Frame(Scene& ioScene) { Frame(*renderer_, ioScene); }
  void Frame(GlRenderer& ioRenderer, Scene& ioScene) {
    ioRenderer.Render(ioScene);
    EXPECT_EQ(ioRenderer.glErrorCount(), 0);
    ASSERT_TRUE(ioRenderer.ReadPixels(pixels_, width_, height_));
    ioRenderer.Swap();
  }
  Color Pixel(int inX, int inY) const {
    inX = std::clamp(inX, 0, width_ - 1);
    inY = std::clamp(inY, 0, height_ - 1);
    const size_t i = (static_cast<size_t>(inY) * static_cast<size_t>(width_) + static_cast<size_t>(inX)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, 1};
  }
  // Screen point (bottom-left origin, as WorldToScreenPoint gives) to an image pixel.
  Color PixelAtScreen(const Vec3& inScreen) const {
    return Pixel(static_cast<int>(inScreen.x), height_ - 1 - static_cast<int>(inScreen.y));
  }
  // Writes the frame last read back, for a look by eye.
  void SaveForLooking(const char* inName) const {
    if (const char* dir = std::getenv("RUNSTACK_SCREENSHOT_DIR")) {
      const std::string path = std::string(dir) + "/" + inName;
      EXPECT_NE(stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4), 0) << path;
    }
  }

  static inline SDL_Window* window_ = nullptr;
  static inline SDL_GLContext context_ = nullptr;
  static inline GlRenderer* renderer_ = nullptr;
  static inline std::string skipReason_;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

Material* Mat(const char* inName, const Color& inColor, Material::Shading inShading = Material::Shading::Lit) {
  Material* m = MaterialLibrary::Get().GetOrCreate(inName, inColor, inShading);
  m->color = inColor;
  m->shading = inShading;
  return m;
}

// The look of a level: a road with kerbs, loose masks in three looks, a stack, a gate, a
// hazard, coins, an environment with ground haze, a burst, and a HUD.
void BuildTrackScene(Scene& ioScene, int inStackLength) {
  GameMeshes::Register();  // masks, gates and coins
  GameObject* cam = ioScene.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetLocalPosition({0, 7.5f, -9});
  cam->transform().SetLocalEulerAngles({24, 0, 0});
  cam->AddComponent<Camera>()->fieldOfView = 60;

  Material* sky = Mat("smoke_sky", Color(0.45f, 0.68f, 0.98f, 1), Material::Shading::Unlit);
  sky->SetColor("_SkyTop", Color(0.45f, 0.66f, 0.98f, 1));
  sky->SetColor("_SkyBottom", Color(1.0f, 0.84f, 0.86f, 1));
  RenderSettings::skybox = sky;
  RenderSettings::fogColor = Color(0.99f, 0.86f, 0.88f, 1);

  GameObject* track = ioScene.CreateObject("Track");
  auto* path = track->AddComponent<SplinePath>();
  path->SetPoints({{0, 0, -12}, {0, 0, 30}, {6, 0, 70}, {-4, 0, 120}, {0, 0, 170}});
  track->AddComponent<SplineMesh>()->Bind(path);

  Material* env = Mat("smoke_environment", Color(0.62f, 0.86f, 0.66f, 1));
  env->SetColor("_HeightFogColor", Color(0.86f, 0.80f, 0.96f, 0.85f));
  {
    GameObject* ground = ioScene.CreateObject("Ground");
    ground->transform().SetLocalPosition({0, -1.0f, 60});
    ground->transform().SetLocalScale({400, 1, 400});
    ground->AddComponent<MeshRenderer>(MeshLibrary::Get().Builtin("plane"), env);
  }
  for (int i = 0; i < 14; ++i) {
    const float side = (i % 2 == 0) ? -1.0f : 1.0f;
    const float z = 5.0f + static_cast<float>(i) * 11.0f;
    const float h = 3.0f + static_cast<float>((i * 7) % 5);
    GameObject* hill = ioScene.CreateObject("Hill");
    hill->transform().SetLocalPosition({side * (11.0f + static_cast<float>((i * 3) % 4) * 2.0f), -4.0f + h * 0.5f, z});
    hill->transform().SetLocalScale({6, h + 4, 6});
    hill->AddComponent<MeshRenderer>(MeshLibrary::Get().Builtin((i % 3 == 0) ? "sphere" : "cone"), env);
  }

  Material* white = Mat("smoke_mask_white", Color(0.97f, 0.96f, 0.95f, 1));
  Material* blue = Mat("smoke_mask_blue", Color(0.45f, 0.66f, 1.0f, 1));
  Material* pink = Mat("smoke_mask_pink", Color(1.0f, 0.55f, 0.75f, 1));
  Material* gold = Mat("smoke_shimmer_gold", Color(1.0f, 0.82f, 0.35f, 1), Material::Shading::Shimmer);
  Material* feather = Mat("smoke_feather", Color(0.55f, 0.9f, 0.5f, 1));
  const Vec3 facing(0, 180, 0);  // fronts towards the camera
  const char* shapes[3] = {"mask_oval", "mask_cateye", "mask_diamond"};
  Material* looks[3] = {white, blue, pink};

  // The runner's stack, swaying a little.
  for (int i = 0; i < inStackLength; ++i) {
    const float z = 1.5f + static_cast<float>(i) * 0.9f;
    const float x = 0.35f * std::sin(static_cast<float>(i) * 0.45f);
    AddMesh(ioScene, shapes[i % 3], looks[(i / 3) % 3], {x, 1.0f, z}, facing, Vec3(1.3f));
  }
  // A shimmering mask with its plume, pulsing.
  {
    GameObject* o = ioScene.CreateObject("Shimmer mask");
    o->transform().SetLocalPosition({-1.8f, 1.1f, 6});
    o->transform().SetLocalEulerAngles(facing);
    o->transform().SetLocalScale(Vec3(1.4f));
    auto* s = o->AddComponent<SkinnedMeshRenderer>(MeshLibrary::Get().Builtin("mask_cateye"), gold);
    s->SetBlendShapeWeight(0, 80);
    AddMesh(ioScene, "plume", feather, {-1.8f, 1.45f, 6.05f}, facing, Vec3(0.7f));
  }
  // Loose masks further down the track.
  for (int i = 0; i < 9; ++i) {
    const float x = static_cast<float>((i % 3) - 1) * 1.6f;
    AddMesh(ioScene, shapes[(i + 1) % 3], looks[i % 3], {x, 0.8f, 14.0f + static_cast<float>(i / 3) * 2.0f}, facing);
  }
  // A paint gate: translucent arch with a panel.
  Material* gateBlue = Mat("smoke_gate_blue", Color(0.45f, 0.66f, 1.0f, 0.55f), Material::Shading::Translucent);
  Material* panel = Mat("smoke_gate_panel", Color(0.45f, 0.66f, 1.0f, 0.3f), Material::Shading::Translucent);
  AddMesh(ioScene, "arch", gateBlue, {0, 0, 24});
  AddMesh(ioScene, "quad", panel, {0, 2.2f, 24}, Vec3(0.0f), {6, 4.2f, 1});
  Material* gatePurple = Mat("smoke_gate_purple", Color(0.72f, 0.52f, 1.0f, 0.55f), Material::Shading::Translucent);
  AddMesh(ioScene, "arch", gatePurple, {3.5f, 0, 52});
  // Hazards.
  Material* red = Mat("smoke_hazard_red", Color(1.0f, 0.36f, 0.3f, 1));
  Material* hazardWhite = Mat("smoke_hazard_striped", Color(1, 1, 1, 1));
  AddMesh(ioScene, "box", red, {1.6f, 0.6f, 34}, Vec3(0, 20, 0), {1.2f, 1.2f, 1.2f});
  AddMesh(ioScene, "spinner", hazardWhite, {0, 1.0f, 40}, Vec3(0, 0, 25));
  AddMesh(ioScene, "cylinder", hazardWhite, {0, 0.5f, 40}, Vec3(0.0f), {0.5f, 1, 0.5f});
  // Coins.
  Material* coin = Mat("smoke_coin", Color(1.0f, 0.8f, 0.25f, 1), Material::Shading::Shimmer);
  for (int i = 0; i < 5; ++i)
    AddMesh(ioScene, "coin", coin, {-1.6f, 0.9f, 28.0f + static_cast<float>(i) * 1.5f}, Vec3(0, 30, 0), Vec3(0.8f));
  AddMesh(ioScene, "diamond", Mat("smoke_gem", Color(0.6f, 0.9f, 1.0f, 1), Material::Shading::Shimmer), {2.0f, 1.2f, 9},
          Vec3(0, 20, 0));

  // A pickup burst.
  GameObject* fx = ioScene.CreateObject("Burst");
  fx->transform().SetLocalPosition({1.2f, 1.2f, 4});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->color = Color(1.0f, 0.85f, 0.35f, 1);
  ps->burstCount = 24;
  ps->Play();
  for (int i = 0; i < 8; ++i) {
    Time::BeginFrame(1.0f / 60.0f);
    ps->Update();
  }

  // The HUD.
  Canvas2D& ui = Canvas2D::Get();
  ui.BeginFrame(kWidth, kHeight);
  ui.Text("Level 3", 0, 560, 56, Color(1, 1, 1, 1));
  ui.Circle(190, 560, 30, Color(1.0f, 0.8f, 0.2f, 1));
  ui.Text("125", 300, 560, 48, Color(1, 1, 1, 1), TextAlign::Right);
  ui.Text("7$", 0, -120, 44, Color(0.6f, 1.0f, 0.55f, 1));
  ui.Rect(0, -520, 360, 110, Color(0.3f, 0.8f, 0.45f, 0.95f));
  ui.Text("TAP TO PLAY", 0, -520, 44, Color(1, 1, 1, 1));
}

TEST_F(RendererSmoke, DrawsTheTrackSceneAndWritesAScreenshot) {
  Scene scene;
  BuildTrackScene(scene, 12);
  Frame(scene);
  ASSERT_EQ(width_, kWidth);
  ASSERT_EQ(height_, kHeight);

  // Not blank: many different colours, sky at the top, the HUD button where it was put.
  std::vector<int> seen(4096, 0);
  int distinct = 0;
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    const int key = (pixels_[i] >> 4) << 8 | (pixels_[i + 1] >> 4) << 4 | (pixels_[i + 2] >> 4);
    if (seen[static_cast<size_t>(key)]++ == 0) ++distinct;
  }
  EXPECT_GT(distinct, 100);
  const Color button = Pixel(360 - 150, 640 + 520);  // canvas (-150, -520): inside the green button
  EXPECT_GT(button.g, button.r + 0.2f);
  EXPECT_GT(button.g, button.b + 0.2f);

  const std::filesystem::path png = std::filesystem::temp_directory_path() / ("runstack_renderer_smoke_" + std::to_string(::getpid()) + ".png");
  renderer_->Render(scene);  // a picture is taken before the frame is shown
  ASSERT_TRUE(renderer_->Screenshot(png.string()));
  renderer_->Swap();
  std::ifstream in(png, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(png), 10000u);
  std::filesystem::remove(png);
  SaveForLooking("track.png");
}

TEST_F(RendererSmoke, ColoursLandWhereTheCameraSaysAndScreenshotsAreUpright) {
  Scene scene;
  Camera* cam = AddCamera(scene, {0, 0, -10}, {0, 0, 0});
  RenderSettings::fog = false;
  Material* shared = Mat("smoke_probe_shared", Color(1, 0.1f, 0.1f, 1), Material::Shading::Unlit);
  MeshRenderer* left = AddMesh(scene, "box", shared, {-2.5f, 3, 0}, Vec3(0.0f), Vec3(2.0f));
  MeshRenderer* right = AddMesh(scene, "box", shared, {2.5f, -3, 0}, Vec3(0.0f), Vec3(2.0f));
  MaterialPropertyBlock block;
  block.SetColor("_BaseColor", Color(0.1f, 0.2f, 1, 1));
  right->SetPropertyBlock(block);
  Frame(scene);

  // Upper left is the red box (so rows are not upside down), lower right the blue one.
  const Color l = PixelAtScreen(cam->WorldToScreenPoint(left->transform().position()));
  const Color r = PixelAtScreen(cam->WorldToScreenPoint(right->transform().position()));
  EXPECT_NEAR(l.r, 1.0f, 0.02f);
  EXPECT_NEAR(l.b, 0.1f, 0.02f);
  EXPECT_NEAR(r.b, 1.0f, 0.02f);
  EXPECT_NEAR(r.r, 0.1f, 0.02f);
  const Vec3 l2 = cam->WorldToScreenPoint(left->transform().position());
  EXPECT_LT(l2.x, kWidth / 2);
  EXPECT_GT(l2.y, kHeight / 2);
  // Between them only sky: neither box colour.
  const Color between = PixelAtScreen(cam->WorldToScreenPoint({0, 0, 0}));
  EXPECT_FALSE(between.r > 0.9f && between.b < 0.2f) << "red outside the red box";
  EXPECT_FALSE(between.b > 0.9f && between.r < 0.2f) << "blue outside the blue box";
}

TEST_F(RendererSmoke, LitFacesAreShadedAndBackFacesNeverShowThrough) {
  Scene scene;
  Camera* cam = AddCamera(scene, {0, 4, -6}, {30, 0, 0});
  RenderSettings::fog = false;
  Material* grey = Mat("smoke_lit_grey", Color(0.8f, 0.8f, 0.8f, 1));
  Material* inner = Mat("smoke_unlit_green", Color(0, 1, 0, 1), Material::Shading::Unlit);
  // A green box inside a bigger grey one: with correct culling and depth only grey shows.
  AddMesh(scene, "box", grey, {0, 0, 0}, Vec3(0.0f), Vec3(3.0f));
  AddMesh(scene, "box", inner, {0, 0, 0}, Vec3(0.0f), Vec3(2.0f));
  Frame(scene);
  const Color top = PixelAtScreen(cam->WorldToScreenPoint({0, 1.5f, -0.6f}));
  const Color front = PixelAtScreen(cam->WorldToScreenPoint({0, 0.6f, -1.5f}));
  EXPECT_LT(top.g - top.r, 0.05f) << "green shows through: faces culled the wrong way";
  EXPECT_LT(front.g - front.r, 0.05f);
  EXPECT_GT(std::fabs(top.r - front.r), 0.03f) << "flat shading: two faces, two shades";

  // A mirrored object (negative scale) is drawn with its faces still outward.
  Scene mirrored;
  Camera* cam2 = AddCamera(mirrored, {0, 4, -6}, {30, 0, 0});
  AddMesh(mirrored, "box", grey, {0, 0, 0}, Vec3(0.0f), Vec3(-3.0f, 3.0f, 3.0f));
  AddMesh(mirrored, "box", inner, {0, 0, 0}, Vec3(0.0f), Vec3(2.0f));
  Frame(mirrored);
  const Color mtop = PixelAtScreen(cam2->WorldToScreenPoint({0, 1.5f, -0.6f}));
  EXPECT_LT(mtop.g - mtop.r, 0.05f);
}

TEST_F(RendererSmoke, EveryBuiltinMeshShowsUpWhereItStands) {
  Scene scene;
  Camera* cam = AddCamera(scene, {0, 0, -14}, {0, 0, 0});
  RenderSettings::fog = false;
  Material* m = Mat("smoke_gallery", Color(0.95f, 0.55f, 0.35f, 1));
  const auto& names = MeshLibrary::BuiltinNames();
  std::vector<MeshRenderer*> shown;
  // Three to a row, the rows closing up so that every mesh the library has stays on screen.
  const int rows = static_cast<int>((names.size() + 2) / 3);
  const float step = std::min(3.0f, 15.5f / static_cast<float>(rows));
  const float size = std::min(1.8f, 0.62f * step);
  for (size_t i = 0; i < names.size(); ++i) {
    const float x = static_cast<float>(static_cast<int>(i % 3) - 1) * 2.6f;
    const float y = 0.5f * step * static_cast<float>(rows - 1) - static_cast<float>(i / 3) * step;
    const MeshBounds& b = MeshLibrary::Get().Bounds(MeshLibrary::Get().Builtin(names[i]));
    const float fit = size / std::max({b.size().x, b.size().y, b.size().z, 0.1f});
    // Turned so that the camera sees the front of each (one-sided surfaces included).
    Vec3 euler(-35, 160, 0);
    if (names[i] == "plane") euler = Vec3(-60, 0, 0);
    if (names[i] == "quad") euler = Vec3(15, 20, 0);
    MeshRenderer* r = AddMesh(scene, std::string(names[i]).c_str(), m, {x, y, 0}, euler, Vec3(fit));
    r->transform().Translate(-(r->transform().TransformPoint(b.center()) - r->transform().position()));
    shown.push_back(r);
  }
  Frame(scene);
  SaveForLooking("gallery.png");
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(std::string(names[i]));
    // Over the screen box of its bounds, enough pixels carry its lit orange, not the sky.
    const MeshBounds& b = MeshLibrary::Get().Bounds(shown[i]->mesh);
    Vec2 lo(1e9f), hi(-1e9f);
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y, (c & 4) ? b.max.z : b.min.z);
      const Vec3 s = cam->WorldToScreenPoint(shown[i]->transform().TransformPoint(corner));
      lo = glm::min(lo, Vec2(s));
      hi = glm::max(hi, Vec2(s));
    }
    int orange = 0, samples = 0;
    for (int gy = 0; gy < 16; ++gy) {
      for (int gx = 0; gx < 16; ++gx) {
        const Vec2 p = glm::mix(lo, hi, Vec2((gx + 0.5f) / 16.0f, (gy + 0.5f) / 16.0f));
        const Color c = PixelAtScreen(Vec3(p, 0));
        ++samples;
        // Lit orange, or a dark vertex colour of the mesh's own (the face's eyes): not the sky.
        if ((c.r > c.b + 0.2f && c.g > c.b) || c.r + c.g + c.b < 0.9f) ++orange;
      }
    }
    EXPECT_GT(orange, samples / 12);
  }
}

TEST_F(RendererSmoke, SkyGradientAndFogMeetAtTheHorizon) {
  Scene scene;
  AddCamera(scene, {0, 2, 0}, {0, 0, 0});
  Material* ground = Mat("smoke_far_ground", Color(0.3f, 0.8f, 0.4f, 1));
  AddMesh(scene, "plane", ground, {0, 0, 0}, Vec3(0.0f), {4000, 1, 4000});
  Material* sky = Mat("smoke_horizon_sky", Color(0.2f, 0.4f, 0.9f, 1), Material::Shading::Unlit);
  sky->SetColor("_SkyTop", Color(0.2f, 0.4f, 0.9f, 1));
  sky->SetColor("_SkyBottom", Color(0.9f, 0.9f, 0.6f, 1));
  RenderSettings::skybox = sky;
  RenderSettings::fogColor = Color(0.95f, 0.7f, 0.8f, 1);
  RenderSettings::fogStart = 10;
  RenderSettings::fogEnd = 120;
  Frame(scene);
  SaveForLooking("horizon.png");
  // Straight up the screen the view rises 30 degrees: the top colour of the sky.
  const Color top = Pixel(360, 0);
  EXPECT_NEAR(top.r, 0.2f, 0.03f);
  EXPECT_NEAR(top.b, 0.9f, 0.03f);
  // Far ground just below the horizon is all fog, and the sky just above it melts into it.
  const Color below = Pixel(360, 648);
  EXPECT_NEAR(below.r, 0.95f, 0.03f);
  EXPECT_NEAR(below.g, 0.7f, 0.03f);
  const Color above = Pixel(360, 634);
  EXPECT_NEAR(above.r, 0.95f, 0.1f);
  EXPECT_NEAR(above.g, 0.7f, 0.1f);
  // Near ground is its own green, lit.
  const Color near = Pixel(360, 1270);
  EXPECT_GT(near.g, near.r + 0.2f);
}

TEST_F(RendererSmoke, BaseMapOffsetScrollsTheTextureAndWrapsAround) {
  Scene scene;
  Camera* cam = AddCamera(scene, {0, 0, -5}, {0, 0, 0});
  RenderSettings::fog = false;
  const std::vector<uint8_t> redBlue = {255, 0, 0, 255, 0, 0, 255, 255};  // 2 x 1: red, blue
  Canvas2D::Get().RegisterImage("smoke_red_blue", 2, 1, redBlue);
  Material* scrolled = Mat("smoke_scrolled", Color(1, 1, 1, 1), Material::Shading::Unlit);
  scrolled->baseMap = "smoke_red_blue";
  AddMesh(scene, "quad", scrolled, {0, 0, 0}, Vec3(0.0f), Vec3(4.0f));
  // The middle of the left half of the quad samples u = 0.25.
  const Vec3 leftHalf = cam->WorldToScreenPoint({-1, 0, 0});
  struct Case {
    float offset;
    bool red;
  };
  const Case cases[] = {{0.0f, true}, {0.5f, false}, {1.0f, true}, {2.5f, false}, {-1.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    scrolled->SetTextureOffset("_BaseMap", Vec2(c.offset, 0));
    Frame(scene);
    const Color p = PixelAtScreen(leftHalf);
    EXPECT_GT(c.red ? p.r : p.b, 0.9f);
    EXPECT_LT(c.red ? p.b : p.r, 0.1f);
  }
}

// The distance fog comes from each vertex's depth and is clamped per pixel: across one large
// face that starts before the fog and ends past it, every pixel still fades by its own
// depth, from its colour without fog towards the fog's, in the opaque surface variant
// (whose fog ramp travels in the colour's alpha), the translucent one and the one with a
// base map.
TEST_F(RendererSmoke, TheFogFollowsEachPixelsDepthAcrossOneLargeFace) {
  const Color fog(0.95f, 0.7f, 0.8f, 1);
  RenderSettings::fogColor = fog;
  RenderSettings::fogStart = 10;
  RenderSettings::fogEnd = 120;
  const std::vector<uint8_t> white(2 * 2 * 4, 255);
  Canvas2D::Get().RegisterImage("smoke_fog_white_map", 2, 2, white);
  struct Variant {
    const char* material;
    Material::Shading shading;
    bool baseMap;
  };
  const Variant variants[] = {{"smoke_fog_opaque", Material::Shading::Lit, false},
                              {"smoke_fog_translucent", Material::Shading::Translucent, false},
                              {"smoke_fog_mapped", Material::Shading::Lit, true}};
  const float depths[] = {6.0f, 40.0f, 80.0f, 300.0f};
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.material);
    Scene scene;
    Camera* cam = AddCamera(scene, {0, 2, 0}, {0, 0, 0});  // level: a ground point's depth is its z
    Material* m = Mat(v.material, Color(0.2f, 0.6f, 0.3f, 1), v.shading);
    if (v.baseMap) m->baseMap = "smoke_fog_white_map";
    AddMesh(scene, "plane", m, {0, 0, 0}, Vec3(0.0f), {4000, 1, 4000});
    RenderSettings::fog = false;
    Frame(scene);
    Color clear[4];
    for (int i = 0; i < 4; ++i) clear[i] = PixelAtScreen(cam->WorldToScreenPoint({0, 0, depths[i]}));
    RenderSettings::fog = true;
    Frame(scene);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(depths[i]);
      const float f = std::clamp((depths[i] - 10.0f) / 110.0f, 0.0f, 1.0f);
      const Color got = PixelAtScreen(cam->WorldToScreenPoint({0, 0, depths[i]}));
      EXPECT_NEAR(got.r, clear[i].r + (fog.r - clear[i].r) * f, 0.03f);
      EXPECT_NEAR(got.g, clear[i].g + (fog.g - clear[i].g) * f, 0.03f);
      EXPECT_NEAR(got.b, clear[i].b + (fog.b - clear[i].b) * f, 0.03f);
    }
  }
}

// 8 x 8: the left half red, the right half blue.
Sprite PaintRedBlue() {
  Sprite s("smoke_released_pair", 8, 8);
  std::vector<uint8_t>& px = s.pixels();
  for (size_t i = 0; i < px.size(); i += 4) {
    const bool left = (i / 4) % 8 < 4;
    px[i] = left ? 255 : 0;
    px[i + 1] = 0;
    px[i + 2] = left ? 0 : 255;
    px[i + 3] = 255;
  }
  return s;
}

// The desktop window's renderer lets a sprite's and the font's CPU pixels go once a texture
// holds them: the picture stays on screen frame after frame, a renderer made later on the
// same list draws the same picture (the library paints the sprite again, the font bakes its
// atlas again), a name registered again shows its new pixels, and a one-texel image keeps
// its colour.
TEST_F(RendererSmoke, ASpriteWhosePixelsWereLetGoAfterUploadStillDraws) {
  ASSERT_TRUE(SpriteLibrary::Register("smoke_released_pair", PaintRedBlue));
  GlRenderer::Options options;
  options.releaseUploadedPixels = true;
  GlRenderer releasing(window_, options);
  ASSERT_TRUE(releasing.ok()) << releasing.error();
  Scene empty;
  Canvas2D& ui = Canvas2D::Get();
  const Sprite* sprite = SpriteLibrary::Find("smoke_released_pair");
  ASSERT_NE(sprite, nullptr);
  const int texel = ui.RegisterImage("smoke_released_texel", 1, 1, std::vector<uint8_t>{255, 255, 0, 255});
  auto record = [&] {
    ui.BeginFrame(kWidth, kHeight);
    ui.Sprite(SpriteLibrary::ImageIn(ui, SpriteLibrary::Ref("smoke_released_pair")), 0, 0, 200, 200, Color(1, 1, 1, 1));
    ui.Sprite(texel, 0, 300, 100, 100, Color(1, 1, 1, 1));
    ui.Text("Level 7", 0, -300, 90, Color(1, 1, 1, 1));
  };
  auto expectShown = [&](const Color& inLeft, const Color& inRight) {
    for (const auto& [x, want] : {std::pair{360 - 50, inLeft}, std::pair{360 + 50, inRight}}) {
      const Color c = Pixel(x, 640);
      EXPECT_NEAR(c.r, want.r, 0.02f) << x;
      EXPECT_NEAR(c.g, want.g, 0.02f) << x;
      EXPECT_NEAR(c.b, want.b, 0.02f) << x;
    }
    const Color yellow = Pixel(360, 640 - 300);
    EXPECT_GT(yellow.r + yellow.g, 1.9f);
    EXPECT_LT(yellow.b, 0.05f);
  };
  const Color red(1, 0, 0, 1), blue(0, 0, 1, 1), green(0, 1, 0, 1);

  record();
  Frame(releasing, empty);
  expectShown(red, blue);
  const int pair = ui.FindImage("smoke_released_pair");
  ASSERT_GE(pair, 0);
  EXPECT_FALSE(ui.image(pair)->hasPixels());
  EXPECT_FALSE(sprite->hasPixels());
  EXPECT_TRUE(ui.image(texel)->hasPixels()) << "the canvas drawer reads a one-texel image's colour";
  EXPECT_TRUE(Font::Default().atlasReleased());
  EXPECT_EQ(releasing.pixelReleases(), 2u) << "the sprite and the font";
  const std::vector<uint8_t> first = pixels_;
  int lit = 0;  // the text's white glyph pixels
  for (int y = 640 + 300 - 45; y < 640 + 300 + 45; ++y) {
    for (int x = 360 - 200; x < 360 + 200; ++x) lit += Pixel(x, y).g > 0.9f ? 1 : 0;
  }
  EXPECT_GT(lit, 500);
  record();
  Frame(releasing, empty);
  EXPECT_EQ(pixels_, first) << "the textures keep the picture";
  EXPECT_EQ(releasing.pixelReleases(), 2u);
  EXPECT_TRUE(Font::Default().atlasReleased()) << "drawing on needs no CPU atlas";

  {
    GlRenderer later(window_);
    ASSERT_TRUE(later.ok()) << later.error();
    record();
    Frame(later, empty);
    EXPECT_EQ(pixels_, first) << "textures made after the pixels went show them painted and baked again";
    EXPECT_TRUE(sprite->hasPixels());
    EXPECT_FALSE(Font::Default().atlasReleased());
  }

  std::vector<uint8_t> greenPixels(8 * 8 * 4, 0);
  for (size_t i = 0; i < greenPixels.size(); i += 4) greenPixels[i + 1] = greenPixels[i + 3] = 255;
  EXPECT_EQ(ui.RegisterImage("smoke_released_pair", 8, 8, greenPixels), pair);
  record();
  Frame(releasing, empty);
  expectShown(green, green);
  EXPECT_TRUE(ui.image(pair)->hasPixels()) << "bytes that are not a sprite's stay";
  EXPECT_EQ(ui.RegisterImage("smoke_released_pair", 8, 8, sprite->sharedPixels()), pair);
  record();
  Frame(releasing, empty);
  EXPECT_EQ(pixels_, first) << "the sprite's own picture again";
  EXPECT_FALSE(ui.image(pair)->hasPixels());
  EXPECT_EQ(releasing.pixelReleases(), 3u);
}

TEST_F(RendererSmoke, DrawCallsDoNotGrowWithTheStack) {
  Scene small;
  BuildTrackScene(small, 40);  // every shape in every look, near and far
  Frame(small);
  const int fewItems = renderer_->drawCalls();
  Scene big;
  BuildTrackScene(big, 120);
  Frame(big);
  EXPECT_EQ(renderer_->drawCalls(), fewItems) << "same meshes and materials: same batches";
  EXPECT_LT(fewItems, 60);
}

TEST_F(RendererSmoke, WithoutACameraOnlyThe2DListIsDrawn) {
  Scene empty;
  Canvas2D& ui = Canvas2D::Get();
  ui.BeginFrame(kWidth, kHeight);
  ui.Rect(0, 0, 200, 200, Color(1, 0, 0, 1));
  const std::vector<uint8_t> checker = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
  ui.Sprite(ui.RegisterImage("smoke_checker", 2, 2, checker), 0, 400, 100, 100, Color(0, 1, 0, 1), 0.5f,
            FillMethod::Horizontal);
  ui.Text("Hi", -250, -400, 120, Color(1, 1, 1, 1));
  const std::vector<uint8_t> whiteTexel = {255, 255, 255, 255};
  ui.Sprite(ui.RegisterImage("smoke_white", 1, 1, whiteTexel), 250, -400, 100, 100, Color(0, 0, 1, 1), 0.25f,
            FillMethod::Radial360);
  Frame(empty);
  const Color centre = Pixel(360, 640);
  EXPECT_GT(centre.r, 0.95f);
  EXPECT_LT(centre.g, 0.05f);
  // Half fill from the left: the left half of the sprite is drawn, the right half is not.
  const Color leftHalf = Pixel(360 - 25, 640 - 400 - 25);
  const Color rightHalf = Pixel(360 + 25, 640 - 400 - 25);
  EXPECT_GT(leftHalf.g, 0.9f) << "top-left texel, white tinted green";
  EXPECT_LT(leftHalf.r, 0.1f);
  EXPECT_GT(rightHalf.r, 0.8f) << "the unfilled half shows the background";
  // A quarter of a radial fill: clockwise from the top, so only the top-right quadrant.
  auto atCanvas = [&](float x, float y) { return Pixel(static_cast<int>(360 + x), static_cast<int>(640 - y)); };
  EXPECT_GT(atCanvas(250 + 25, -400 + 25).b, 0.9f);
  EXPECT_LT(atCanvas(250 + 25, -400 + 25).r, 0.1f);
  EXPECT_GT(atCanvas(250 - 25, -400 + 25).r, 0.8f) << "top-left stays empty";
  EXPECT_GT(atCanvas(250 + 25, -400 - 25).r, 0.8f) << "bottom-right stays empty";
  // The text leaves white glyph pixels and a dark outline around them.
  int white = 0, dark = 0;
  for (int y = 640 + 400 - 70; y < 640 + 400 + 70; ++y) {
    for (int x = 110 - 120; x < 110 + 120; ++x) {
      if (x < 0) continue;
      const Color c = Pixel(x, y);
      if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++white;
      if (c.r + c.g + c.b < 0.5f) ++dark;
    }
  }
  EXPECT_GT(white, 300);
  EXPECT_GT(dark, 100);
}

TEST_F(RendererSmoke, TheFrameCanBeReadUntilItIsShown) {
  Scene scene;
  AddCamera(scene, {0, 0, -10}, {0, 0, 0});
  renderer_->Render(scene);
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  EXPECT_TRUE(renderer_->ReadPixels(pixels, w, h));
  renderer_->Swap();
  // After the swap the back buffer holds nothing defined: no stale or garbage picture.
  EXPECT_FALSE(renderer_->ReadPixels(pixels, w, h));
  const std::filesystem::path png =
      std::filesystem::temp_directory_path() / ("runstack_after_swap_" + std::to_string(::getpid()) + ".png");
  EXPECT_FALSE(renderer_->Screenshot(png.string()));
  EXPECT_FALSE(std::filesystem::exists(png));
}

TEST_F(RendererSmoke, ObjectsWhollyInTheFogAreLeftOut) {
  Scene scene;
  AddCamera(scene, {0, 0, -10}, {0, 0, 0});
  RenderSettings::fog = true;
  RenderSettings::fogStart = 5;
  RenderSettings::fogEnd = 40;
  Material* near = Mat("smoke_fog_near", Color(1, 0, 0, 1));
  Material* far = Mat("smoke_fog_far", Color(0, 0, 1, 1));
  AddMesh(scene, "box", near, {0, 0, 0});
  MeshRenderer* probe = AddMesh(scene, "box", far, {0, 0, 25});  // 35 deep: inside the fog's reach
  Frame(scene);
  const int withBoth = renderer_->drawCalls();
  probe->transform().SetLocalPosition({0, 0, 32});  // 42 deep, 1 unit of box: wholly in the fog
  Frame(scene);
  EXPECT_EQ(renderer_->drawCalls(), withBoth - 1);
  probe->transform().SetLocalScale(Vec3(8.0f));  // now its front reaches back out of the fog
  Frame(scene);
  EXPECT_EQ(renderer_->drawCalls(), withBoth);
}

TEST_F(RendererSmoke, AScreenFillingPanelHidesTheScene) {
  Scene scene;
  BuildTrackScene(scene, 12);
  Frame(scene);
  const int withScene = renderer_->drawCalls();
  Canvas2D& ui = Canvas2D::Get();
  ui.Rect(0, 0, kWidth, kHeight, Color(0.2f, 0.3f, 0.9f, 1));  // over the HUD the scene drew
  ui.Text("Level Complete!", 0, 300, 60, Color(1, 1, 1, 1));
  Frame(scene);
  EXPECT_EQ(renderer_->drawCalls(), 2) << "the panel and the text only (scene had " << withScene << ")";
  const Color c = Pixel(40, 1200);
  EXPECT_NEAR(c.r, 0.2f, 0.02f);
  EXPECT_NEAR(c.b, 0.9f, 0.02f);
}

TEST_F(RendererSmoke, AScaledSceneIsDrawnSmallAndTheCanvasStaysSharp) {
  GlRenderer::Options options;
  options.renderScale = 0.5f;
  GlRenderer half(window_, options);
  ASSERT_TRUE(half.ok()) << half.error();
  Scene scene;
  Camera* cam = AddCamera(scene, {0, 0, -10}, {0, 0, 0});
  RenderSettings::fog = false;
  MeshRenderer* box = AddMesh(scene, "box", Mat("smoke_scaled_box", Color(1, 0.1f, 0.1f, 1), Material::Shading::Unlit),
                              {0, 2, 0}, Vec3(0.0f), Vec3(3.0f));
  Canvas2D& ui = Canvas2D::Get();
  ui.BeginFrame(kWidth, kHeight);
  ui.Rect(-200, -300, 100, 50, Color(0, 1, 0, 1));  // columns 110..209, rows 915..964 from the top
  Frame(half, scene);
  EXPECT_EQ(half.sceneWidth(), kWidth / 2);
  EXPECT_EQ(half.sceneHeight(), kHeight / 2);
  ASSERT_EQ(width_, kWidth) << "the picture keeps the window's size";
  ASSERT_EQ(height_, kHeight);
  const Color inBox = PixelAtScreen(cam->WorldToScreenPoint(box->transform().position()));
  EXPECT_NEAR(inBox.r, 1.0f, 0.03f);
  EXPECT_NEAR(inBox.g, 0.1f, 0.03f);
  // The canvas is drawn at full size: its edge is one pixel sharp.
  EXPECT_GT(Pixel(110, 940).g, 0.95f);
  EXPECT_LT(Pixel(109, 940).g - Pixel(109, 940).r, 0.5f);
  EXPECT_GT(Pixel(209, 940).g, 0.95f);
  EXPECT_LT(Pixel(210, 940).g - Pixel(210, 940).r, 0.5f);

  // Under a screen-filling panel the offscreen scene is neither drawn nor copied, and the
  // panel still lands in the picture.
  ui.BeginFrame(kWidth, kHeight);
  ui.Rect(0, 0, kWidth, kHeight, Color(0.2f, 0.3f, 0.9f, 1));
  Frame(half, scene);
  EXPECT_EQ(half.drawCalls(), 1);
  const Color panel = PixelAtScreen(cam->WorldToScreenPoint(box->transform().position()));
  EXPECT_NEAR(panel.r, 0.2f, 0.02f);
  EXPECT_NEAR(panel.b, 0.9f, 0.02f);
}

// The governor changes the scale between frames: the scene's target follows (half the
// size at 0.5) and back at 1 the picture is again exactly the one drawn straight into the
// back buffer, pixel for pixel.
TEST_F(RendererSmoke, ChangingTheScaleBetweenFramesKeepsThePicture) {
  GlRenderer governed(window_, GlRenderer::Options{});
  ASSERT_TRUE(governed.ok()) << governed.error();
  Scene scene;
  Camera* cam = AddCamera(scene, {0, 3, -10}, {10, 0, 0});
  RenderSettings::fog = true;
  AddMesh(scene, "box", Mat("smoke_rescale_box", Color(0.9f, 0.4f, 0.1f, 1)), {0, 1, 0}, Vec3(0.0f, 30.0f, 0.0f),
          Vec3(3.0f));
  AddMesh(scene, "sphere", Mat("smoke_rescale_ball", Color(0.2f, 0.5f, 0.9f, 1)), {3, 1, 4});
  auto draw = [&](float inScale) {
    governed.SetRenderScale(inScale);
    Canvas2D& ui = Canvas2D::Get();
    ui.BeginFrame(kWidth, kHeight);
    ui.Rect(-200, -300, 100, 50, Color(0, 1, 0, 1));
    Frame(governed, scene);
    return pixels_;
  };
  const std::vector<uint8_t> full = draw(1.0f);
  EXPECT_EQ(governed.sceneWidth(), kWidth);
  const std::vector<uint8_t> half = draw(0.5f);
  EXPECT_EQ(governed.sceneWidth(), kWidth / 2);
  EXPECT_EQ(governed.sceneHeight(), kHeight / 2);
  EXPECT_NE(half, full) << "the smaller scene, stretched, is coarser";
  if (governed.scaleStep() == 0.5f) {
    // A software rasteriser doubles each pixel of the half-size scene: 2x2 blocks of one
    // colour everywhere but around the canvas's rectangle (columns 110..209, rows 915..964).
    const size_t row = static_cast<size_t>(kWidth) * 4;
    int mixed = 0, blocks = 0;
    for (int y = 0; y + 1 < kHeight; y += 2) {
      for (int x = 0; x + 1 < kWidth; x += 2) {
        if (x >= 100 && x < 220 && y >= 905 && y < 975) continue;
        const size_t at = static_cast<size_t>(y) * row + static_cast<size_t>(x) * 4;
        for (size_t other : {at + 4, at + row, at + row + 4}) {
          if (std::memcmp(&half[at], &half[other], 3) != 0) {
            ++mixed;
            break;
          }
        }
        ++blocks;
      }
    }
    EXPECT_EQ(mixed, 0) << "of " << blocks << " blocks";
  }
  const Color ball = PixelAtScreen(cam->WorldToScreenPoint({3, 1, 4}));
  EXPECT_GT(ball.b, ball.r) << "the scene is still where the camera puts it";
  EXPECT_GT(Pixel(110, 940).g, 0.95f) << "and the canvas over it";
  draw(0.75f);
  EXPECT_EQ(governed.sceneWidth(), static_cast<int>(std::lround(kWidth * 0.75)));
  EXPECT_EQ(draw(1.0f), full);
  EXPECT_EQ(governed.sceneWidth(), kWidth);
}

// The outline channel is the largest coverage seen within the radius, faded over its last
// pixel: checked against that definition gathered pixel by pixel (the atlas spreads it
// from the glyphs' rims only), for the top rows of the real font's atlas.
TEST(FontOutlineAtlas, MatchesTheLargestCoverageWithinTheRadius) {
  const Font& font = Font::Default();
  ASSERT_FALSE(font.atlas().empty());
  const int w = font.atlasWidth(), h = font.atlasHeight();
  const int rows = std::min(h, 120);
  for (float radius : {1.5f, 0.065f * font.bakeSize(), 7.0f}) {
    const std::vector<uint8_t> out = GlTextures::TwoChannelAtlas(font, radius);
    ASSERT_EQ(out.size(), static_cast<size_t>(w) * static_cast<size_t>(h) * 2);
    const int reach = static_cast<int>(std::ceil(radius + 0.5f));
    int mismatches = 0, grown = 0;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < w; ++x) {
        int best = 0;
        for (int dy = -reach; dy <= reach; ++dy) {
          for (int dx = -reach; dx <= reach; ++dx) {
            const int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            const float weight =
                std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
            const uint8_t c = font.atlas()[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)];
            best = std::max(best, static_cast<int>(std::lround(static_cast<float>(c) * weight)));
          }
        }
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
        if (out[i * 2] != font.atlas()[i] || out[i * 2 + 1] != best) ++mismatches;
        if (out[i * 2 + 1] > out[i * 2]) ++grown;
      }
    }
    EXPECT_EQ(mismatches, 0) << "radius " << radius;
    EXPECT_GT(grown, 1000) << "the outline grows past the glyphs, radius " << radius;
  }
}

// The browser's way: the driver is read and the programs are waited for by the first frame
// (they compile while the game sets up), which draws what the usual renderer draws.
TEST_F(RendererSmoke, ProgramsFinishedByTheFirstFrameDrawTheSamePicture) {
  Scene scene;
  Camera* cam = AddCamera(scene, {0, 0, -10}, {0, 0, 0});
  RenderSettings::fog = false;
  MeshRenderer* box = AddMesh(scene, "box", Mat("smoke_late_box", Color(0.1f, 0.8f, 0.2f, 1), Material::Shading::Lit),
                              {1, 1, 0}, Vec3(20.0f, 30.0f, 0.0f), Vec3(3.0f));
  Canvas2D& ui = Canvas2D::Get();
  ui.BeginFrame(kWidth, kHeight);
  ui.Text("7", -200, -300, 80, Color(1, 1, 0, 1));
  Frame(scene);
  const std::vector<uint8_t> usual = pixels_;

  GlRenderer::Options options;
  options.waitForGpuAtFirstFrame = true;
  options.windowDepthBits = 24;
  GlRenderer late(window_, options);
  ASSERT_TRUE(late.ok()) << "nothing is known to have failed before the first frame";
  EXPECT_EQ(late.driverName(), "") << "the driver is not asked before the first frame";
  ui.BeginFrame(kWidth, kHeight);
  ui.Text("7", -200, -300, 80, Color(1, 1, 0, 1));
  Frame(late, scene);
  EXPECT_TRUE(late.ok()) << late.error();
  EXPECT_NE(late.driverName(), "");
  EXPECT_GT(late.drawCalls(), 1);
  const Color inBox = PixelAtScreen(cam->WorldToScreenPoint(box->transform().position()));
  EXPECT_GT(inBox.g, inBox.r + 0.2f) << "the lit box is drawn";
  EXPECT_EQ(pixels_, usual) << "the same picture as the renderer that waited in its constructor";

  // The surface variants the first frame did not draw are compiled after it: a translucent
  // box shown in a later frame is drawn as by the renderer that built them all at start.
  MeshRenderer* glass = AddMesh(scene, "box",
                                Mat("smoke_late_glass", Color(0.9f, 0.1f, 0.1f, 0.5f), Material::Shading::Translucent),
                                {-1, -1, 0}, Vec3(0.0f), Vec3(3.0f));
  ui.BeginFrame(kWidth, kHeight);
  Frame(scene);
  const std::vector<uint8_t> usualLater = pixels_;
  ui.BeginFrame(kWidth, kHeight);
  Frame(late, scene);
  EXPECT_TRUE(late.ok()) << late.error();
  const Color inGlass = PixelAtScreen(cam->WorldToScreenPoint(glass->transform().position()));
  EXPECT_GT(inGlass.r, inGlass.g + 0.2f) << "the translucent box is drawn";
  EXPECT_EQ(pixels_, usualLater) << "the later variant draws as the one built at start";
}

// The same shaders must build on OpenGL ES 3.0 (phones, WebGL 2): a context of its own.
TEST(RendererSmokeEs, BuildsAndDrawsOnAnEs3Context) {
  if (std::getenv("DISPLAY") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_Window* window = SDL_CreateWindow("runstack es test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 360, 640,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no OpenGL ES 3 context: " << SDL_GetError();
  }
  SDL_GL_MakeCurrent(window, context);
  {
    GlRenderer renderer(window);
    EXPECT_TRUE(renderer.ok()) << renderer.error();
    EXPECT_NE(renderer.driverName().find("OpenGL ES"), std::string::npos) << renderer.driverName();
    Scene scene;
    BuildTrackScene(scene, 12);
    Screen::Get().SetSize(360, 640);
    renderer.Render(scene);
    EXPECT_EQ(renderer.glErrorCount(), 0);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.ReadPixels(pixels, w, h));
    EXPECT_EQ(w, 360);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A measurement, not a check: run it by hand with --gtest_also_run_disabled_tests.
// Programs started together and finished afterwards: each failure is still told apart by
// program and by stage (the driver's log follows), a good one among them links, and a
// finish without a start fails instead of handing out no program.
TEST_F(RendererSmoke, ProgramsStartedTogetherReportEachFailureByStage) {
  constexpr const char* kVert = "layout(location = 0) in vec2 aPos;\nvoid main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
  constexpr const char* kFrag = "out vec4 oColor;\nvoid main() { oColor = vec4(1.0); }\n";
  struct Case {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* errorStart;  // empty: builds
  };
  const Case cases[] = {
      {"good", kVert, kFrag, ""},
      {"badvert", "void main() { gl_Position = undeclared; }\n", kFrag, "badvert vertex shader: "},
      {"badfrag", kVert, "out vec4 oColor;\nvoid main() { oColor = 1.0 +; }\n", "badfrag fragment shader: "},
      {"badlink", "void notMain() {}\n", kFrag, "badlink link: "},  // compiles, but no main to link
  };
  GlProgram programs[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) programs[i].Start(cases[i].name, cases[i].vertex, cases[i].fragment, false);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    std::string error;
    const bool built = programs[i].Finish(error);
    EXPECT_EQ(built, std::string(cases[i].errorStart).empty()) << error;
    EXPECT_EQ(programs[i].valid(), built);
    if (!built) {
      EXPECT_EQ(error.rfind(cases[i].errorStart, 0), 0u) << error;
      EXPECT_GT(error.size(), std::string(cases[i].errorStart).size()) << "no driver log";
    }
  }
  std::string error;
  GlProgram never;
  EXPECT_FALSE(never.Finish(error));
  EXPECT_FALSE(never.valid());
}

TEST_F(RendererSmoke, DISABLED_FrameTimeOfAThreeHundredObjectScene) {
  for (int stack : {12, 250}) {  // a level in play; about 300 objects in all
    Scene scene;
    BuildTrackScene(scene, stack);
    Frame(scene);
    const int frames = 60;
    double renderMs = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      renderer_->Render(scene);
      renderer_->Finish();
      renderMs += renderer_->lastFrameMs();
      SDL_GL_SwapWindow(window_);
    }
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    std::printf(
        "[ perf ] %zu objects at %dx%d: %.2f ms per frame with the GPU finished (%.2f ms in Render), %d draws\n",
        scene.ObjectCount(), kWidth, kHeight, wallMs, renderMs / frames, renderer_->drawCalls());
    if (stack > 100) SaveForLooking("stack250.png");
  }
}

}  // namespace
}  // namespace rs
