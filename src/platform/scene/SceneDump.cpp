/*
 * Turns a scene into JSON text and can write that text to a file. One recursive walk starts at
 * each root, so the JSON nests the way the transforms do. Components report their values through
 * Describe, which calls back into a writer bound to a JSON object made for that component. The
 * ordered JSON type keeps insertion order, so reordering the assignments reorders the output.
 */
#include "platform/scene/SceneDump.h"

#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"
#include "platform/base/FieldWriter.h"
#include "platform/scene/Scene.h"

namespace rs {

namespace {

using Json = nlohmann::ordered_json;

Json Vec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

class JsonFieldWriter final : public FieldWriter {
 public:
  explicit JsonFieldWriter(Json& ioOut) : out_(ioOut) {}
  // A name written twice by one component keeps its first place and takes the later value.
  void Field(std::string_view n, bool v) override { out_[std::string(n)] = v; }
  void Field(std::string_view n, int v) override { out_[std::string(n)] = v; }
  void Field(std::string_view n, float v) override { out_[std::string(n)] = v; }
  void Field(std::string_view n, double v) override { out_[std::string(n)] = v; }
  void Field(std::string_view n, std::string_view v) override { out_[std::string(n)] = std::string(v); }
  void Field(std::string_view n, const Vec3& v) override { out_[std::string(n)] = Vec(v); }
  void Field(std::string_view n, const Color& c) override { out_[std::string(n)] = Json::array({c.r, c.g, c.b, c.a}); }
  // Stores just the name, or JSON null for a null pointer. Following the pointer could recurse
  // forever when objects refer to each other.
  void Field(std::string_view n, const GameObject* o) override {
    out_[std::string(n)] = o ? Json(o->name()) : Json(nullptr);
  }
  void Field(std::string_view n, const std::vector<int>& v) override { out_[std::string(n)] = v; }
  void Field(std::string_view n, const std::vector<std::string>& v) override { out_[std::string(n)] = v; }

 private:
  // Borrowed, so the target must outlive the writer.
  Json& out_;
};

Json DumpObject(const GameObject& o) {
  Json j;
  j["name"] = o.name();
  j["active"] = o.activeSelf();
  j["activeInHierarchy"] = o.activeInHierarchy();
  j["layer"] = o.layer();
  j["tag"] = o.tag();
  j["position"] = Vec(o.transform().position());
  j["localPosition"] = Vec(o.transform().localPosition());
  j["eulerAngles"] = Vec(o.transform().eulerAngles());
  j["localScale"] = Vec(o.transform().localScale());
  Json comps = Json::array();
  for (const auto& c : o.components()) {
    Json cj;
    cj["type"] = c->TypeName();
    cj["enabled"] = c->enabled();
    Json fields = Json::object();
    JsonFieldWriter w(fields);
    c->Describe(w);
    if (!fields.empty()) cj["fields"] = std::move(fields);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  Json children = Json::array();
  // Inactive children are dumped too; a leaf gets no "children" key.
  for (int i = 0; i < o.childCount(); ++i) children.push_back(DumpObject(*o.child(i)));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

}  // namespace

std::string SceneDump::ToJson(const Scene& inScene) {
  Json root;
  root["objects"] = inScene.ObjectCount();
  Json roots = Json::array();
  for (GameObject* r : inScene.Roots()) roots.push_back(DumpObject(*r));
  root["roots"] = std::move(roots);
  // Invalid UTF-8 in a string becomes U+FFFD; the default handler would throw and lose the whole
  // dump.
  return root.dump(1, ' ', false, Json::error_handler_t::replace);
}

bool SceneDump::WriteFile(const Scene& inScene, const std::string& inPath, std::string* outError) {
  return AtomicFile::Write(inPath, ToJson(inScene), outError);
}

}  // namespace rs
