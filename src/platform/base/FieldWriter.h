// What a component shows of itself in a scene dump (--dump-scene): named public fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace rs {

class GameObject;

class FieldWriter {
 public:
  virtual ~FieldWriter() = default;
  virtual void Field(std::string_view inName, bool inValue) = 0;
  virtual void Field(std::string_view inName, int inValue) = 0;
  virtual void Field(std::string_view inName, float inValue) = 0;
  virtual void Field(std::string_view inName, double inValue) = 0;
  virtual void Field(std::string_view inName, std::string_view inValue) = 0;
  virtual void Field(std::string_view inName, const Vec3& inValue) = 0;
  virtual void Field(std::string_view inName, const Color& inValue) = 0;
  // A reference to another object: written as its name, or null.
  virtual void Field(std::string_view inName, const GameObject* inValue) = 0;
  virtual void Field(std::string_view inName, const std::vector<int>& inValue) = 0;
  virtual void Field(std::string_view inName, const std::vector<std::string>& inValue) = 0;
  void Field(std::string_view inName, const char* inValue) { Field(inName, std::string_view(inValue)); }
  void Field(std::string_view inName, const std::string& inValue) { Field(inName, std::string_view(inValue)); }
};

}  // namespace rs
