#include "platform/backends/window/GlProgram.h"

#include <vector>

namespace rs {

namespace {

GLuint Compile(GLenum inStage, const std::string& inSource, std::string& outLog) {
  const GLuint shader = gl::CreateShader(inStage);
  const char* text = inSource.c_str();
  gl::ShaderSource(shader, 1, &text, nullptr);
  gl::CompileShader(shader);
  GLint ok = 0;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    GLint length = 0;
    gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    gl::GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    outLog = log.data();
    gl::DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_ != 0 && gl::loaded()) gl::DeleteProgram(program_);
}

bool GlProgram::Build(std::string_view inName, std::string_view inVertexBody, std::string_view inFragmentBody,
                      bool inEs, std::string& outError, std::string_view inDefines) {
  const std::string header =
      (inEs ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n") +
      std::string(inDefines);
  std::string log;
  const GLuint vs = Compile(GL_VERTEX_SHADER, header + std::string(inVertexBody), log);
  if (vs == 0) {
    outError = std::string(inName) + " vertex shader: " + log;
    return false;
  }
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, header + std::string(inFragmentBody), log);
  if (fs == 0) {
    gl::DeleteShader(vs);
    outError = std::string(inName) + " fragment shader: " + log;
    return false;
  }
  const GLuint program = gl::CreateProgram();
  gl::AttachShader(program, vs);
  gl::AttachShader(program, fs);
  gl::LinkProgram(program);
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    GLint length = 0;
    gl::GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> buffer(static_cast<size_t>(length > 1 ? length : 1), '\0');
    gl::GetProgramInfoLog(program, static_cast<GLsizei>(buffer.size()), nullptr, buffer.data());
    outError = std::string(inName) + " link: " + buffer.data();
    gl::DeleteProgram(program);
    return false;
  }
  if (program_ != 0) gl::DeleteProgram(program_);
  program_ = program;
  return true;
}

}  // namespace rs
