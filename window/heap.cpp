#include "window/heap.h"

// Any header of the C library says which library it is.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepLargeBlocksApart()
{
#if defined(__GLIBC__)
    // A bound set here stays: the library no longer moves it.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}
