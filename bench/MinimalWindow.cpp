// The floor the game is measured against: the least a program can do with the game's window.
// It opens the same window as runstack (SDL2, an OpenGL 3.3 core context, double buffered
// with a 24-bit depth buffer, vsync asked for and, where refused, frames paced to 60 per
// second from their start) and per frame clears, draws one full-screen textured quad and
// swaps. Nothing of the game or its engine is linked: SDL2 and OpenGL only.
//
//   runstack_minimal_window [--frames N] [--size WxH]
//
// At exit it prints one JSON line in the shape of the game's `--report-frames` line:
//   {"frames":N,"median_ms":M,"p99_ms":P,"first_frame_us":F,"last_frame_us":L,"late_share":S}
// (S: the share of frames over 16.7 ms)
// frame times from the start of a frame to after its swap, and the wall-clock moments
// (microseconds since the Unix epoch) just after the first and the last swap, so that a
// script that notes when it started the process and when the process ended can compute
// "start to first frame shown" and "last frame to exit" (scripts/bench-limits.sh).
#include <SDL.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Measures a bare clear, draw and swap loop and prints its timings as JSON. This list of GL
// functions is expanded twice inside Gl, first into null pointers and then into the lookups that
// fill them, so one new row both declares and loads a function. main works in a fixed order:
// window, context, function loading, shaders, texture, quad, then the loop. Every GL call goes
// through the Gl object and needs the context to be current. The loop collects one time per frame,
// which Percentile condenses at the end.
#define MINIMAL_GL_FUNCTIONS(X)                          \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)               \
  X(PFNGLATTACHSHADERPROC, AttachShader)                 \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                     \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                   \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)           \
  X(PFNGLBUFFERDATAPROC, BufferData)                     \
  X(PFNGLCLEARPROC, Clear)                               \
  X(PFNGLCLEARCOLORPROC, ClearColor)                     \
  X(PFNGLCOMPILESHADERPROC, CompileShader)               \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)               \
  X(PFNGLCREATESHADERPROC, CreateShader)                 \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                     \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                     \
  X(PFNGLGENTEXTURESPROC, GenTextures)                   \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)           \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                 \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                   \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)     \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                   \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                 \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                     \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)               \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                       \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                     \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)   \
  X(PFNGLVIEWPORTPROC, Viewport)

// The pointers are null until Load() has run, and Load() needs a current context because SDL looks
// the functions up for that context.
struct Gl {
#define MINIMAL_DECLARE(type, name) type name = nullptr;
  MINIMAL_GL_FUNCTIONS(MINIMAL_DECLARE)
#undef MINIMAL_DECLARE
  bool Load() {
    // A miss does not stop the loading, so stderr names every missing function in one run.
    bool all = true;
// #name turns the row's second column into text, so Clear is looked up as "glClear" and stored in
// the member Clear.
#define MINIMAL_LOAD(type, name)                                                       \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                    \
  if (name == nullptr) {                                                               \
    std::fprintf(stderr, "runstack_minimal_window: gl%s missing\n", #name);            \
    all = false;                                                                       \
  }
    MINIMAL_GL_FUNCTIONS(MINIMAL_LOAD)
#undef MINIMAL_LOAD
    return all;
  }
};

// Clip positions from -1 to 1 become texture coordinates from 0 to 1: corner (-1, -1) reads (0, 0)
// and corner (1, 1) reads (1, 1).
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() {
  vUv = aPos * 0.5 + 0.5;
  gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)";

// Returns 0 when compilation fails. GL never gives that name to a shader, so main can use it as
// the error mark.
GLuint Compile(Gl& gl, GLenum inStage, const char* inSource) {
  const GLuint s = gl.CreateShader(inStage);
  // The null length array tells GL that the source ends at its terminating zero.
  gl.ShaderSource(s, 1, &inSource, nullptr);
  gl.CompileShader(s);
  GLint ok = 0;
  gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  return ok != 0 ? s : 0;
}

// Takes the samples by value because sorting would otherwise reorder the caller's list.
double Percentile(std::vector<double> inSamples, double inP) {
  if (inSamples.empty()) return 0;
  std::sort(inSamples.begin(), inSamples.end());
  // Picks the nearest rank without interpolating. With 5 samples and 0.5 the index is int(0.5 * 4
  // + 0.5) = 2, the middle one; with 1200 samples and 0.99 it is 1187.
  const size_t i = std::min(inSamples.size() - 1, static_cast<size_t>(inP * static_cast<double>(inSamples.size() - 1) + 0.5));
  return inSamples[i];
}

// Uses the system clock, since these moments are compared with times taken outside the process; a
// steady clock has no shared starting point.
long long UnixMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 1200;
  int width = 720, height = 1280;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2) {
    } else {
      std::fprintf(stderr, "usage: runstack_minimal_window [--frames N] [--size WxH]\n");
      return 2;
    }
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "runstack_minimal_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("runstack", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  Gl gl;
  if (context == nullptr || !gl.Load()) {
    std::fprintf(stderr, "runstack_minimal_window: no OpenGL 3.3 context: %s\n", SDL_GetError());
    return 1;
  }
  const bool vsync = SDL_GL_SetSwapInterval(1) == 0;

  const GLuint vs = Compile(gl, GL_VERTEX_SHADER, kVertex);
  const GLuint fs = Compile(gl, GL_FRAGMENT_SHADER, kFragment);
  const GLuint program = gl.CreateProgram();
  gl.AttachShader(program, vs);
  gl.AttachShader(program, fs);
  gl.LinkProgram(program);
  GLint linked = 0;
  gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
  if (vs == 0 || fs == 0 || linked == 0) {
    std::fprintf(stderr, "runstack_minimal_window: the shaders do not build\n");
    return 1;
  }

  // A 256x256 checker, sampled linearly over the whole window.
  constexpr int kTex = 256;
  std::vector<uint8_t> pixels(static_cast<size_t>(kTex) * kTex * 4);
  for (int y = 0; y < kTex; ++y) {
    for (int x = 0; x < kTex; ++x) {
      uint8_t* p = pixels.data() + (static_cast<size_t>(y) * kTex + static_cast<size_t>(x)) * 4;
      const bool dark = ((x / 32) + (y / 32)) % 2 == 0;
      p[0] = dark ? 60 : 200;
      p[1] = static_cast<uint8_t>(x);
      p[2] = static_cast<uint8_t>(y);
      p[3] = 255;
    }
  }
  GLuint texture = 0;
  gl.GenTextures(1, &texture);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTex, kTex, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

  const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  GLuint vao = 0, vbo = 0;
  gl.GenVertexArrays(1, &vao);
  gl.BindVertexArray(vao);
  gl.GenBuffers(1, &vbo);
  gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
  gl.BufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  gl.UseProgram(program);
  gl.Uniform1i(gl.GetUniformLocation(program, "uTex"), 0);

  std::vector<double> frameMs;
  frameMs.reserve(static_cast<size_t>(frames));
  long long firstUs = 0, lastUs = 0;
  bool quit = false;
  for (int f = 0; f < frames && !quit; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) quit = true;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    gl.Viewport(0, 0, w, h);
    gl.ClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(window);
    const auto t1 = std::chrono::steady_clock::now();
    lastUs = UnixMicros();
    if (f == 0) firstUs = lastUs;
    frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (!vsync) {
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (elapsed < 1.0 / 60.0) std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / 60.0 - elapsed));
    }
  }
  // The share of frames over one frame at 60 a second, as the game reports it.
  const auto late = std::count_if(frameMs.begin(), frameMs.end(), [](double inMs) { return inMs > 1000.0 / 60.0; });
  std::printf("{\"frames\":%zu,\"median_ms\":%.3f,\"p99_ms\":%.3f,\"first_frame_us\":%lld,\"last_frame_us\":%lld,"
              "\"late_share\":%.4f}\n",
              frameMs.size(), Percentile(frameMs, 0.5), Percentile(frameMs, 0.99), firstUs, lastUs,
              frameMs.empty() ? 0.0 : static_cast<double>(late) / static_cast<double>(frameMs.size()));
  std::fflush(stdout);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
