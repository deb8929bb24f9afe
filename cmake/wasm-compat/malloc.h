// musl's <malloc.h> as emscripten ships it, plus malloc_trim: emscripten's dlmalloc defines
// it but no header declares it. The browser build puts this folder on its include path.
#pragma once

#include_next <malloc.h>

#ifdef __cplusplus
extern "C" {
#endif
int malloc_trim(size_t inPad);
#ifdef __cplusplus
}
#endif
