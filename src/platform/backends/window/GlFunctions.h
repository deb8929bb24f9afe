// The OpenGL entry points the window renderer uses, loaded at run time from the current
// context (SDL_GL_GetProcAddress), so the game links no GL loader library and the same
// code runs on a desktop GL 3.3 core context and on OpenGL ES 3.0.
//
// Call `gl::Load` once after a context has been made current; then call the functions
// as `gl::Clear(...)`. Only the functions that exist in both GL 3.3 core and GLES 3.0 are
// listed, which keeps the renderer portable.
#pragma once

#include <string>

#include <GL/glcorearb.h>

namespace rs::gl {

// One row per entry point: the pointer type from glcorearb.h, then the name without its "gl"
// prefix. Whoever expands the list passes a macro as X, so the row X(PFNGLCLEARPROC, Clear) gives
// both the type and the name to work with. The type has to be the one that belongs to the name:
// the address arrives untyped from the loader, so the compiler cannot notice a mismatch and the
// call would go out with the wrong signature. A row the context cannot supply makes Load return
// false, and GlRenderer then stays not ok and draws nothing. Each row but the last ends in a
// backslash, with nothing after it.
#define RS_GL_FUNCTIONS(X)                                              \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                             \
  X(PFNGLATTACHSHADERPROC, AttachShader)                               \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                   \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                         \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                       \
  X(PFNGLBINDSAMPLERPROC, BindSampler)                                 \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                 \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                         \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                                     \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                         \
  X(PFNGLBUFFERDATAPROC, BufferData)                                   \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                             \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)           \
  X(PFNGLCLEARPROC, Clear)                                             \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                   \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                             \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                             \
  X(PFNGLCREATESHADERPROC, CreateShader)                               \
  X(PFNGLCULLFACEPROC, CullFace)                                       \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                             \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                   \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                             \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                 \
  X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                           \
  X(PFNGLDELETESHADERPROC, DeleteShader)                               \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                           \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                   \
  X(PFNGLDETACHSHADERPROC, DetachShader)                               \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                     \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                     \
  X(PFNGLDISABLEPROC, Disable)                                         \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                   \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)                 \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)             \
  X(PFNGLENABLEPROC, Enable)                                           \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)         \
  X(PFNGLFINISHPROC, Finish)                                           \
  X(PFNGLFLUSHPROC, Flush)                                             \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)         \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)         \
  X(PFNGLFRONTFACEPROC, FrontFace)                                     \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                   \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                           \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                         \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                       \
  X(PFNGLGENSAMPLERSPROC, GenSamplers)                                 \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                 \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                         \
  X(PFNGLGETERRORPROC, GetError)                                       \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                 \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                     \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                               \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                       \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                 \
  X(PFNGLGETSTRINGPROC, GetString)                                     \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                   \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                 \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                 \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                                   \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                   \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                 \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
  X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                     \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                               \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                   \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                             \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                             \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                     \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                     \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                     \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                     \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                     \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                       \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                   \
  X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                           \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                 \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                 \
  X(PFNGLVIEWPORTPROC, Viewport)

// Turns a row into a declaration: X(PFNGLCLEARPROC, Clear) becomes "extern PFNGLCLEARPROC Clear;".
// The semicolon is part of the macro because the rows have no separator between them. With extern,
// the files that include this header share one pointer per function, so one call to Load serves
// them all; each pointer needs exactly one definition, in a single source file.
#define RS_GL_DECLARE(type, name) extern type name;
// Expanded inside rs::gl, so gl::Clear(...) is a call through a pointer variable and is valid only
// once Load has set it. The helper macro is dropped right after, while RS_GL_FUNCTIONS stays
// defined for whoever includes this header and needs to walk the same rows.
RS_GL_FUNCTIONS(RS_GL_DECLARE)
#undef RS_GL_DECLARE

using ProcLoader = void* (*)(const char* inName);

// Resolves every entry point through inLoader ("gl" + name). False when one is missing;
// outMissing then names the missing functions.
bool Load(ProcLoader inLoader, std::string& outMissing);
// Lets cleanup run when GL was never set up. The destructors of GlProgram and GlRenderer ask this
// before they delete anything: a GlRenderer made without a window or a current context returns
// from its constructor before Load, yet its programs are still destroyed later, and their deletes
// would go through pointers nobody has set. When it is true, the deletes still need the context
// that owns the objects to be current, so such objects have to be destroyed before that context
// is.
bool loaded();

}  // namespace rs::gl
