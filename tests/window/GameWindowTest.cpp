// The window game under a real display (Xvfb + Mesa's software renderer): start it with the
// autopilot for a few seconds of play, take a screenshot, and check that the picture shows
// the HUD on top and the track below rather than an empty or uniform frame; and the fade of
// a level change, which must cover every part of the picture alike.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Image {
  int w = 0, h = 0;
  unsigned char* px = nullptr;
  ~Image() { stbi_image_free(px); }
  const unsigned char* At(int x, int y) const { return px + (static_cast<size_t>(y) * w + x) * 3; }
};

// Distinct colours (quantised to 5 bits) and the luminance spread of a rectangle.
struct RegionStats {
  size_t colours = 0;
  int minLuma = 255, maxLuma = 0;
};

RegionStats Measure(const Image& img, int x0, int y0, int x1, int y1) {
  RegionStats s;
  std::set<int> seen;
  for (int y = y0; y < y1; y += 2) {
    for (int x = x0; x < x1; x += 2) {
      const unsigned char* p = img.At(x, y);
      seen.insert(((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3));
      const int l = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
      s.minLuma = std::min(s.minLuma, l);
      s.maxLuma = std::max(s.maxLuma, l);
    }
  }
  s.colours = seen.size();
  return s;
}

// Runs the window game with inArgs, its data under inDir, and loads the screenshot it takes
// of its last frame.
void Shoot(const fs::path& inDir, const std::string& inArgs, Image& outImage) {
  const fs::path shot = inDir / "shot.png";
  const std::string cmd = std::string(RUNSTACK_BINARY) + " " + inArgs + " --data-dir " + inDir.string() +
                          " --screenshot " + shot.string() + " > " + (inDir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (inDir / "out.txt");
  int channels = 0;
  outImage.px = stbi_load(shot.c_str(), &outImage.w, &outImage.h, &channels, 3);
  ASSERT_NE(outImage.px, nullptr) << "no PNG at " << shot;
}

// Fixed 1/60 s steps: frame 420 is the same moment of the run on any machine (in real time
// a loaded machine could land it on the reward screen's plain background).
TEST(GameWindow, AutopilotScreenshotShowsHudAndTrack) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display: run under xvfb-run";
  char tmpl[] = "/tmp/runstack-window-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  Image img;
  Shoot(dir, "--autopilot --fixed-step --frames 420 --size 720x1280", img);
  if (HasFatalFailure()) return;
  EXPECT_EQ(img.w, 720);
  EXPECT_EQ(img.h, 1280);

  const RegionStats whole = Measure(img, 0, 0, img.w, img.h);
  EXPECT_GT(whole.colours, 200u) << "a nearly uniform frame";
  // The HUD: level label and coin counter with dark-outlined light text in the top band.
  const RegionStats hud = Measure(img, 0, 0, img.w, 160);
  EXPECT_GT(hud.maxLuma - hud.minLuma, 120) << "no readable HUD text at the top";
  // The track and the runner fill the lower middle of the screen with varied colour.
  const RegionStats track = Measure(img, img.w / 4, img.h / 2, img.w * 3 / 4, img.h * 7 / 8);
  EXPECT_GT(track.colours, 30u) << "the lower middle looks empty";
  fs::remove_all(dir);
}

// The level change as the window draws it: a win, "No, thanks..." and, seven frames into
// the next level's fade-in, a picture still mostly black. The start prompt at the bottom
// lies under the fade like everything else, so it is no brighter than the HUD's white
// labels at the top.
TEST(GameWindow, TheStartPromptDimsWithTheRestUnderTheLevelChangeFade) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display: run under xvfb-run";
  char tmpl[] = "/tmp/runstack-window-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  const fs::path script = dir / "change.txt";
  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The next level loads at frame 345, when the fade-out is complete.
    std::fputs("at 40 call UIManager.GameStart\nat 45 call EventManager.GameWin 50\n"
               "at 300 call UIManager.NextOrRestartLevel\n",
               f);
    std::fclose(f);
  }
  Image img;
  Shoot(dir, "--script " + script.string() + " --fixed-step --render-scale 1 --frames 352 --size 720x1280", img);
  if (HasFatalFailure()) return;
  ASSERT_EQ(img.h, 1280);
  const RegionStats hud = Measure(img, 0, 0, img.w, 160);           // "Level 2" and the coins
  const RegionStats prompt = Measure(img, 0, 1100, img.w, 1230);    // "Tap to play / Swipe to steer"
  EXPECT_GT(hud.maxLuma, 10) << "the new level shows through";
  EXPECT_LT(hud.maxLuma, 200) << "the fade is still mostly dark";
  EXPECT_LE(prompt.maxLuma, hud.maxLuma + 8) << "the prompt is drawn over the fade";
  EXPECT_GE(prompt.maxLuma, hud.maxLuma - 8) << "the prompt is up";
  fs::remove_all(dir);
}

}  // namespace
