#include "app/App.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/FrameLoop.h"
#include "app/GameScene.h"
#include "app/InputScript.h"
#include "app/RunReporter.h"
#include "platform/storage/AnalyticsSink.h"
#include "platform/storage/AtomicFile.h"
#include "platform/backends/null/NullBackend.h"
#include "platform/feedback/Audio.h"
#include "platform/feedback/Haptics.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineContext.h"
#include "platform/base/Log.h"
#include "platform/storage/DataDirLock.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveStatus.h"
#include "platform/scene/SceneDump.h"
#include "platform/time/Time.h"
#include "platform/base/Trace.h"

#include "level/LevelLibrary.h"
#include "level/PrefabRegistry.h"
#include "market/MarketCatalogue.h"
#include "player/Autopilot.h"

namespace rs {

namespace {

std::string DefaultLevelsDir() { return std::string(RUNSTACK_DEFAULT_ASSETS); }

// The first output option that names one of the game's saved files (its one-line refusal),
// or "" when none does.
std::string SavedFileNamedByAnOutput(const Options& inOpt) {
  const std::string saved[] = {
      Paths::ConfigDir() + "/prefs.json",          Paths::DataDir() + "/Data.json",
      Paths::DataDir() + "/analytics.jsonl",       Paths::DataDir() + "/analytics.jsonl.1",
      Paths::ConfigDir() + "/" + DataDirLock::kFileName, Paths::DataDir() + "/" + DataDirLock::kFileName,
  };
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--trace", &inOpt.trace}, {"--dump-scene", &inOpt.dumpScene}, {"--screenshot", &inOpt.screenshot}};
  for (const auto& [option, file] : outputs) {
    if (file->empty()) continue;
    for (const std::string& s : saved) {
      if (Paths::SameFile(*file, s)) return std::string(option) + " names the saved file " + s + ": refused, it would be overwritten";
    }
  }
  return {};
}

// Takes the lock of a data folder; false (said in one line) when another runstack holds it.
// A folder where not even the lock file can be made (read-only) is played without it:
// its failing saves say so.
bool LockFolder(DataDirLock& ioLock, const std::string& inDir) {
  std::string error;
  const DataDirLock::Result locked = ioLock.Acquire(inDir, &error);
  if (locked == DataDirLock::Result::Busy) {
    std::fprintf(stderr, "runstack: another runstack is using the data folder %s\n", inDir.c_str());
    return false;
  }
  if (locked == DataDirLock::Result::Failed) Log::Warning("playing without the data folder lock: " + error);
  return true;
}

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
  // The engine state of this run: registries, clock, pointer, audio, ... (see EngineContext.h).
  EngineContext context;
  const std::string levelsDir = opt.levelsDir.empty() ? DefaultLevelsDir() : opt.levelsDir;

  if (opt.checkLevels) {
    GameScene::RegisterPrefabs();
    const bool levels = CheckLevels(levelsDir, std::cout, PrefabRegistry::Get(), opt.strict);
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
  // The device: the window when asked for and built, else the headless backend.
  std::unique_ptr<Backend> backend = opt.headless ? nullptr : Backend::MakeWindow();
  if (!backend) {
    opt.headless = true;
    backend = std::make_unique<NullBackend>();
  }
  // The game's pictures are registered now, so a backend that paints them ahead does so
  // while its window and renderer open rather than while the interface asks for them.
  GameScene::RegisterArt();

  if (!opt.dataDir.empty()) Paths::SetOverride(opt.dataDir);
  // An output option never names a saved file: a trace opened on prefs.json would empty
  // the save before it is read.
  if (const std::string clash = SavedFileNamedByAnOutput(opt); !clash.empty()) {
    std::fprintf(stderr, "runstack: %s\n", clash.c_str());
    return 2;
  }
  if (!Paths::EnsureDir(Paths::ConfigDir()) || !Paths::EnsureDir(Paths::DataDir())) {
    std::fprintf(stderr, "runstack: cannot create the data directory %s\n", Paths::DataDir().c_str());
    return 1;
  }
  // One runstack per data folder: two would overwrite each other's progress.
  const bool oneFolder = Paths::DataDir() == Paths::ConfigDir();
  DataDirLock configLock;
  DataDirLock dataLock;
  if (!LockFolder(configLock, Paths::ConfigDir()) || (!oneFolder && !LockFolder(dataLock, Paths::DataDir()))) return 2;
  // Temporaries of saves that a killed run left half-written: nobody else writes here now.
  if (configLock.held() && (oneFolder || dataLock.held())) {
    AtomicFile::RemoveStaleTemporaries(Paths::ConfigDir() + "/prefs.json");
    AtomicFile::RemoveStaleTemporaries(Paths::DataDir() + "/Data.json");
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
    config.prefRules = GameScene::PreferenceRules();
    Engine engine(config);
    Audio::Get().SetDevice(&backend->audio());
    Haptics::Get().SetRumbleDevice(&backend->rumble());
    // Lets go of the backend's devices before it goes.
    auto releaseDevices = [] {
      Audio::Get().SetDevice(nullptr);
      Haptics::Get().SetRumbleDevice(nullptr);
    };

    backend->SetSceneResolution({opt.renderScale, opt.maxPixelRatio});
    if (!backend->Open(opt.width, opt.height, &error)) {
      std::fprintf(stderr, "runstack: cannot open the game window: %s\n", error.c_str());
      releaseDevices();
      Trace::Close();
      AnalyticsSink::Set(nullptr);
      return 1;
    }
    // After the window: a device that opens in the background then does so while the
    // scene is built, and SDL is not set up from two threads at once.
    Audio::Get().Open(opt.headless);

    Scene& scene = engine.scene();
    std::string report;
    const bool built = opt.scene == "throw" ? GameScene::BuildThrow(scene, &report)
                                            : GameScene::BuildRunner(scene, GameSceneOptions{levelsDir}, &report);
    if (!built) {
      std::fprintf(stderr, "runstack: the game cannot start:\n%s\n", report.c_str());
      exitCode = 2;
    } else {
      RunReporter* reporter = scene.CreateObject("RunReporter")->AddComponent<RunReporter>();
      if (opt.autopilot) {
        Autopilot* pilot = scene.CreateObject("Autopilot")->AddComponent<Autopilot>();
        pilot->skill = opt.autopilotSkill;
        pilot->seed = opt.seed;
      }
      engine.onInput = [&](int inFrame) {
        backend->PumpEvents();
        script.RunFrame(inFrame);
      };
      engine.onDraw = [&] { backend->Draw(scene); };
      FrameLoop loop(engine, *backend, *reporter, FrameLoop::Limits{opt.frames, opt.play, opt.fixedStep, opt.reportFrames});
      // What a run writes at its end, after its last frame (in a browser, from the frame
      // callback that found the run over).
      auto finish = [&] {
        // First: a device that closes in the background does so while the rest shuts down.
        Audio::Get().Close();
        if (!opt.dumpScene.empty() && !SceneDump::WriteFile(scene, opt.dumpScene, &error)) {
          std::fprintf(stderr, "runstack: cannot write the scene dump: %s\n", error.c_str());
          exitCode = 1;
        }
        if (!opt.screenshot.empty()) {
          if (!backend->hasWindow()) {
            std::fprintf(stderr, "runstack: --screenshot needs the window (drop --headless)\n");
          } else if (!backend->Screenshot(scene, opt.screenshot, &error)) {
            std::fprintf(stderr, "runstack: cannot write the screenshot: %s\n", error.c_str());
            exitCode = 1;
          }
        }
        if (opt.reportFrames) {
          const std::vector<double>& frameMs = loop.frameMs();
          const std::vector<float>& scales = loop.sceneScales();
          double scaleSum = 0.0;
          float scaleMin = scales.empty() ? 1.0f : scales.front();
          for (float v : scales) {
            scaleSum += v;
            scaleMin = std::min(scaleMin, v);
          }
          const double scaleMean = scales.empty() ? 1.0 : scaleSum / static_cast<double>(scales.size());
          std::printf("{\"frames\":%zu,\"median_ms\":%.3f,\"p99_ms\":%.3f,\"first_frame_us\":%lld,\"last_frame_us\":%lld,"
                      "\"late_share\":%.4f,\"scale_mean\":%.3f,\"scale_min\":%.3f}\n",
                      frameMs.size(), Percentile(frameMs, 0.5), Percentile(frameMs, 0.99), loop.firstShownUnixUs(),
                      loop.lastShownUnixUs(), loop.lateShare(), scaleMean, static_cast<double>(scaleMin));
          std::fflush(stdout);
        }
        PreferenceStore::Get().Flush();
        releaseDevices();
      };
      backend->RunFrames([&] { return loop.RunOneFrame(); }, finish);
    }
    if (!built) {
      PreferenceStore::Get().Flush();
      Audio::Get().Close();
      releaseDevices();
    }
  }
  // Progress that is not on disk at the end is said in the exit status (see the README).
  if (SaveStatus::Get().failing()) {
    std::fprintf(stderr, "runstack: progress not saved (%s); the files keep the last good save\n",
                 std::string(SaveStatus::Get().PlainReason()).c_str());
    if (exitCode == 0) exitCode = kExitNotSaved;
  }
  if (!Trace::Close(&error)) {
    std::fprintf(stderr, "runstack: cannot write the trace file '%s': %s\n", opt.trace.c_str(), error.c_str());
    if (exitCode == 0) exitCode = 1;
  }
  AnalyticsSink::Set(nullptr);
  return exitCode;
}

}  // namespace rs
