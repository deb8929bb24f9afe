#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameScene.h"
#include "app/InputScript.h"
#include "app/RunReporter.h"
#include "platform/storage/AnalyticsSink.h"
#include "platform/feedback/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/base/Log.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/scene/SceneDump.h"
#include "platform/time/Time.h"
#include "platform/base/Trace.h"

#include "level/LevelLibrary.h"
#include "level/PrefabRegistry.h"
#include "market/MarketCatalogue.h"
#include "player/Autopilot.h"
#if defined(RUNSTACK_HAS_WINDOW)
#include "platform/backends/window/WindowBackend.h"
#define RS_HAS_WINDOW_BACKEND 1
#endif

namespace rs {

namespace {

std::string DefaultLevelsDir() { return std::string(RUNSTACK_DEFAULT_ASSETS); }

double Percentile(std::vector<double> inSamples, double inP) {
  if (inSamples.empty()) return 0;
  std::sort(inSamples.begin(), inSamples.end());
  const size_t i = std::min(inSamples.size() - 1, static_cast<size_t>(inP * static_cast<double>(inSamples.size() - 1) + 0.5));
  return inSamples[i];
}

}  // namespace

int App::Run(const std::vector<std::string>& inArgs) {
  std::string error;
  std::optional<Options> parsed = CommandLine::Parse(inArgs, &error);
  if (!parsed) {
    std::fprintf(stderr, "runstack: %s\n", error.c_str());
    return 2;
  }
  Options opt = *parsed;
  if (opt.help) {
    std::fputs(CommandLine::HelpText().c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("runstack %s\n", RUNSTACK_VERSION);
    return 0;
  }
  Log::SetVerbose(opt.verbose);
  const std::string levelsDir = opt.levelsDir.empty() ? DefaultLevelsDir() : opt.levelsDir;

  if (opt.checkLevels) {
    GameScene::RegisterPrefabs();
    const bool levels = CheckLevels(levelsDir, std::cout, PrefabRegistry::Get());
    const bool market = CheckMarketCatalogue(levelsDir, std::cout);
    return levels && market ? 0 : 2;
  }
  if (opt.marketCatalogue) return PrintMarketCatalogue(levelsDir, std::cout, std::cerr) ? 0 : 2;

  // Input script first: a bad script is a usage error before anything starts.
  InputScript script;
  if (!opt.script.empty() && !InputScript::Load(opt.script, script, &error)) {
    std::fprintf(stderr, "runstack: %s\n", error.c_str());
    return 2;
  }
#if !RS_HAS_WINDOW_BACKEND
  opt.headless = true;
#endif

  if (!opt.dataDir.empty()) Paths::SetOverride(opt.dataDir);
  if (!Paths::EnsureDir(Paths::ConfigDir()) || !Paths::EnsureDir(Paths::DataDir())) {
    std::fprintf(stderr, "runstack: cannot create the data directory %s\n", Paths::DataDir().c_str());
    return 1;
  }
  if (!opt.trace.empty() && !Trace::Open(opt.trace)) {
    std::fprintf(stderr, "runstack: cannot write the trace file '%s'\n", opt.trace.c_str());
    return 2;
  }
  FileAnalyticsSink analytics(Paths::DataDir() + "/analytics.jsonl");
  AnalyticsSink::Set(&analytics);

  int exitCode = 0;
  {
    Engine::Config config;
    config.headless = opt.headless;
    config.seed = opt.seed;
    config.screenWidth = opt.width;
    config.screenHeight = opt.height;
    config.prefsPath = Paths::ConfigDir() + "/prefs.json";
    Engine engine(config);
    Audio::Get().Open(opt.headless);

#if RS_HAS_WINDOW_BACKEND
    std::unique_ptr<WindowBackend> window;
    if (!opt.headless) {
      window = std::make_unique<WindowBackend>();
      if (!window->Open(opt.width, opt.height, &error)) {
        std::fprintf(stderr, "runstack: cannot open the game window: %s\n", error.c_str());
        Audio::Get().Close();
        Trace::Close();
        AnalyticsSink::Set(nullptr);
        return 1;
      }
    }
#endif

    Scene& scene = engine.scene();
    std::string report;
    const bool built = opt.scene == "throw" ? GameScene::BuildThrow(scene, &report)
                                            : GameScene::BuildRunner(scene, GameSceneOptions{levelsDir}, &report);
    if (!built) {
      std::fprintf(stderr, "runstack: the game cannot start:\n%s\n", report.c_str());
      exitCode = 2;
    } else {
      RunReporter* reporter = scene.CreateObject("RunReporter")->AddComponent<RunReporter>();
      if (opt.autopilot) scene.CreateObject("Autopilot")->AddComponent<Autopilot>();
      engine.onInput = [&](int inFrame) {
#if RS_HAS_WINDOW_BACKEND
        if (window) window->PumpEvents();
#endif
        script.RunFrame(inFrame, Engine::screenHeight());
      };
#if RS_HAS_WINDOW_BACKEND
      if (window) engine.onDraw = [&] { window->Draw(scene); };
#endif
      std::vector<double> frameMs;
      frameMs.reserve(opt.frames > 0 ? static_cast<size_t>(opt.frames) : 4096);
      auto last = std::chrono::steady_clock::now();
      for (;;) {
        if (opt.frames >= 0 && engine.frame() >= opt.frames) break;
        if (opt.play > 0 && reporter->levelEnds() >= opt.play) break;
        float dt = 1.0f / 60.0f;
#if RS_HAS_WINDOW_BACKEND
        if (window) {
          if (window->quitRequested()) break;
          const float real = window->FrameSeconds();
          if (!opt.fixedStep) dt = real;
        }
#endif
        // A frame's time runs from its start to its picture on screen: the swap is where a
        // software renderer finishes drawing, so it counts; the pacing sleep does not.
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(dt);
#if RS_HAS_WINDOW_BACKEND
        if (window) window->Present();
#endif
        const auto t1 = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
#if RS_HAS_WINDOW_BACKEND
        if (window) window->Pace(std::chrono::duration<double>(t1 - last).count());
#endif
        last = t1;
      }
      if (!opt.dumpScene.empty() && !SceneDump::WriteFile(scene, opt.dumpScene, &error)) {
        std::fprintf(stderr, "runstack: cannot write the scene dump: %s\n", error.c_str());
        exitCode = 1;
      }
#if RS_HAS_WINDOW_BACKEND
      if (!opt.screenshot.empty()) {
        if (!window) {
          std::fprintf(stderr, "runstack: --screenshot needs the window (drop --headless)\n");
        } else if (!window->Screenshot(scene, opt.screenshot, &error)) {
          std::fprintf(stderr, "runstack: cannot write the screenshot: %s\n", error.c_str());
          exitCode = 1;
        }
      }
#endif
      if (opt.reportFrames) {
        std::printf("{\"frames\":%zu,\"median_ms\":%.3f,\"p99_ms\":%.3f}\n", frameMs.size(), Percentile(frameMs, 0.5),
                    Percentile(frameMs, 0.99));
      }
    }
    PreferenceStore::Get().Flush();
    Audio::Get().Close();
  }
  Trace::Close();
  AnalyticsSink::Set(nullptr);
  return exitCode;
}

}  // namespace rs
