// Set-up errors stop a debug or sanitizer build at the line that made them, and leave one
// error line in the log of a release build, which goes on as it did before.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/base/Context.h"
#include "platform/engine/EngineContext.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StateMachine.h"
#include "platform/time/Animator.h"
#include "support/SetUpError.h"

namespace rs {
namespace {

struct SetUpError {
  const char* name;
  std::function<void(Scene&)> fault;
  const char* message;  // part of the log line and of the failed assertion
};

TEST(SetUpChecks, EachSetUpErrorStopsADebugBuildAndLogsOnceInARelease) {
  const SetUpError cases[] = {
      {"an object parented into its own subtree",
       [](Scene& s) {
         GameObject* root = s.CreateObject("root");
         GameObject* child = s.CreateObject("child", root);
         root->transform().SetParent(&child->transform());
       },
       "its own subtree"},
      {"a parent from another scene",
       [](Scene& s) {
         static Scene other;
         s.CreateObject("a")->transform().SetParent(&other.CreateObject("b")->transform());
       },
       "another scene"},
      {"an object created under a parent of another scene",
       [](Scene& s) {
         static Scene other;
         s.CreateObject("a", other.CreateObject("b"));
       },
       "another scene"},
      {"a component added to a destroyed object",
       [](Scene& s) {
         GameObject* o = s.CreateObject("gone");
         s.Destroy(o);
         o->AddComponent<Component>();
       },
       "already destroyed"},
      {"a renderer of a mesh id the library never handed out",
       [](Scene& s) { s.CreateObject("r")->AddComponent<MeshRenderer>(MeshId(1 << 30), nullptr); },
       "names no mesh"},
      {"a state machine whose initial state is not a child",
       [](Scene& s) {
         GameObject* o = s.CreateObject("machine");
         s.CreateObject("only", o);
         o->AddComponent<StateMachine>()->initialState = 3;
         s.UpdateComponents();
       },
       "initialState"},
      {"an animator whose default state is not one of its states",
       [](Scene& s) {
         auto* a = s.CreateObject("anim")->AddComponent<Animator>();
         a->states.emplace_back().name = "Idle";
         a->defaultState = "Run";
         s.UpdateComponents();
       },
       "default state"},
  };
  for (const SetUpError& c : cases) {
    SCOPED_TRACE(c.name);
    // A death test's child process runs the case without the test listeners, so it may
    // have no engine context of its own yet.
    std::optional<EngineContext> context;
    if (!Context::installed()) context.emplace();
    Scene scene;
    test::ExpectSetUpError([&] { c.fault(scene); }, c.message);
  }
}

}  // namespace
}  // namespace rs
