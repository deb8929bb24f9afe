// A linked GLSL program built from a vertex and a fragment shader body.
//
// Bodies are written in the common subset of GLSL 3.30 core and GLSL ES 3.00; `Build`
// puts the right version line (and the ES precision default) in front, so the same source
// runs on desktop GL and on GLES 3 / WebGL 2. Vertex inputs use explicit locations.
// Needs a current context with `gl::Load` done. Owns the GL program; not copyable.
#pragma once

#include <string>
#include <string_view>

#include "platform/backends/window/GlFunctions.h"

namespace rs {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; on failure returns false with the driver's log in outError.
  // inDefines (lines such as "#define SHIMMER 1\n") go after the version line of both
  // stages: one body can be built into variants with no run-time branches, which matters
  // on software rasterisers where every pixel pays for each branch it could take.
  bool Build(std::string_view inName, std::string_view inVertexBody, std::string_view inFragmentBody, bool inEs,
             std::string& outError, std::string_view inDefines = {});
  void Use() const { gl::UseProgram(program_); }
  GLint Location(const char* inUniform) const { return gl::GetUniformLocation(program_, inUniform); }
  GLuint id() const { return program_; }
  bool valid() const { return program_ != 0; }

 private:
  GLuint program_ = 0;
};

}  // namespace rs
