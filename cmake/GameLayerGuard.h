// Force-included into every file of the game's folders: the game reaches the device, the
// physics library and the graphics API only through the engine layer. Including an SDL,
// Bullet or OpenGL header here stops the build with "attempt to use poisoned ...".
#pragma once
#pragma GCC poison SDL_Init SDL_Window SDL_Event SDL_GL_SwapWindow SDL_OpenAudioDevice
#pragma GCC poison btCollisionWorld btCollisionObject btVector3 btTransform btDiscreteDynamicsWorld
#pragma GCC poison glClear glDrawArrays glGenBuffers GLuint GLenum
