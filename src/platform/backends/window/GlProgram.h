// A linked GLSL program built from a vertex and a fragment shader body.
//
// Bodies are written in the common subset of GLSL 3.30 core and GLSL ES 3.00; `Build`
// puts the right version line (and the ES precision default) in front, so the same source
// runs on desktop GL and on GLES 3 / WebGL 2. Vertex inputs use explicit locations.
// Needs a current context with `gl::Load` done. Owns the GL program; not copyable.
//
// Start and Finish split Build in two: Start hands both compiles and the link to the
// driver without asking how they went, Finish asks. Starting every program before
// finishing any lets the driver work on all of them at once (a browser's GPU process, a
// driver's compile threads) instead of the caller waiting for each one in turn.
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
  // Issues the compiles and the link (see Build); their outcome is for Finish.
  void Start(std::string_view inName, std::string_view inVertexBody, std::string_view inFragmentBody, bool inEs,
             std::string_view inDefines = {});
  // Waits for what Start issued; false with the driver's log in outError (as Build) when a
  // stage or the link failed, or when nothing was started.
  bool Finish(std::string& outError);
  void Use() const { gl::UseProgram(program_); }
  GLint Location(const char* inUniform) const { return gl::GetUniformLocation(program_, inUniform); }
  GLuint id() const { return program_; }
  bool valid() const { return program_ != 0; }
  // Started and not finished yet.
  bool started() const { return pending_ != 0; }

 private:
  GLuint program_ = 0;
  // Between Start and Finish: the program and its shaders, and the name for the messages.
  GLuint pending_ = 0, vertex_ = 0, fragment_ = 0;
  std::string name_;
};

}  // namespace rs
