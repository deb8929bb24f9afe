#include "platform/backends/window/GlProgram.h"

#include <vector>

namespace rs {

namespace {

GLuint Issue(GLenum inStage, const std::string& inSource) {
  const GLuint shader = gl::CreateShader(inStage);
  const char* text = inSource.c_str();
  gl::ShaderSource(shader, 1, &text, nullptr);
  gl::CompileShader(shader);
  return shader;
}

// True when the shader compiled; otherwise its log in outLog.
bool Compiled(GLuint inShader, std::string& outLog) {
  GLint ok = 0;
  gl::GetShaderiv(inShader, GL_COMPILE_STATUS, &ok);
  if (ok != 0) return true;
  GLint length = 0;
  gl::GetShaderiv(inShader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  gl::GetShaderInfoLog(inShader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  outLog = log.data();
  return false;
}

}  // namespace

GlProgram::~GlProgram() {
  if (!gl::loaded()) return;
  if (pending_ != 0) {
    gl::DeleteShader(vertex_);
    gl::DeleteShader(fragment_);
    gl::DeleteProgram(pending_);
  }
  if (program_ != 0) gl::DeleteProgram(program_);
}

bool GlProgram::Build(std::string_view inName, std::string_view inVertexBody, std::string_view inFragmentBody,
                      bool inEs, std::string& outError, std::string_view inDefines) {
  Start(inName, inVertexBody, inFragmentBody, inEs, inDefines);
  return Finish(outError);
}

void GlProgram::Start(std::string_view inName, std::string_view inVertexBody, std::string_view inFragmentBody,
                      bool inEs, std::string_view inDefines) {
  std::string unused;
  if (pending_ != 0) Finish(unused);  // a second Start drops the first
  const std::string header =
      (inEs ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n") +
      std::string(inDefines);
  name_ = inName;
  vertex_ = Issue(GL_VERTEX_SHADER, header + std::string(inVertexBody));
  fragment_ = Issue(GL_FRAGMENT_SHADER, header + std::string(inFragmentBody));
  // Linking shaders that failed to compile only fails the link; Finish reports the
  // compile first. The shaders stay until Finish has read their logs.
  pending_ = gl::CreateProgram();
  gl::AttachShader(pending_, vertex_);
  gl::AttachShader(pending_, fragment_);
  gl::LinkProgram(pending_);
}

bool GlProgram::Finish(std::string& outError) {
  if (pending_ == 0) {
    outError = (name_.empty() ? std::string("program") : name_) + ": not started";
    return false;
  }
  const GLuint program = pending_;
  pending_ = 0;
  // A program whose shaders did not compile does not link, so the link status alone says
  // whether all went well: one query (in a browser each one waits for the GPU process)
  // instead of three. Only a failure asks which stage failed, for its log.
  GLint linked = 0;
  gl::GetProgramiv(program, GL_LINK_STATUS, &linked);
  bool ok = linked != 0;
  if (!ok) {
    std::string log;
    if (!Compiled(vertex_, log)) {
      outError = name_ + " vertex shader: " + log;
    } else if (!Compiled(fragment_, log)) {
      outError = name_ + " fragment shader: " + log;
    } else {
      GLint length = 0;
      gl::GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
      std::vector<char> buffer(static_cast<size_t>(length > 1 ? length : 1), '\0');
      gl::GetProgramInfoLog(program, static_cast<GLsizei>(buffer.size()), nullptr, buffer.data());
      outError = name_ + " link: " + buffer.data();
    }
  }
  // Detached, the shader objects (and the compiler's copy of their code they hold) are
  // freed now; a shader deleted while attached lives as long as the program.
  gl::DetachShader(program, vertex_);
  gl::DetachShader(program, fragment_);
  gl::DeleteShader(vertex_);
  gl::DeleteShader(fragment_);
  vertex_ = fragment_ = 0;
  if (!ok) {
    gl::DeleteProgram(program);
    return false;
  }
  if (program_ != 0) gl::DeleteProgram(program_);
  program_ = program;
  return true;
}

}  // namespace rs
