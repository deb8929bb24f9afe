// Force-included into every file of the game's folders: the game reaches the device, the
// physics library and the graphics API only through the engine layer. Including an SDL,
// Bullet or OpenGL header here stops the build with "attempt to use poisoned ...".
//
// The first lines poison names the game might call directly. The include guards below are
// the net under them: every SDL header includes SDL_stdinc.h, SDL_platform.h or
// begin_code.h, every Bullet header btScalar.h or b3Scalar.h, and each GL, GLES, EGL and
// Khronos header tests its own guard first, so even a header that declares nothing poisoned
// here (SDL_timer.h, btScalar.h) stops at its first line.
#pragma once
#pragma GCC poison SDL_Init SDL_Window SDL_Event SDL_GL_SwapWindow SDL_OpenAudioDevice
#pragma GCC poison btCollisionWorld btCollisionObject btVector3 btTransform btDiscreteDynamicsWorld
#pragma GCC poison glClear glDrawArrays glGenBuffers GLuint GLenum
#pragma GCC poison SDL_stdinc_h_ SDL_platform_h_ _begin_code_h
#pragma GCC poison BT_SCALAR_H B3_SCALAR_H B3_LOGGING_H
#pragma GCC poison __gl_h_ __gl_glext_h_ __gl_glcorearb_h_ __gl2_h_ __gl3_h_ __egl_h_ __khrplatform_h_
