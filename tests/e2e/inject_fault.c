/* Preloaded into the unchanged player or tool to make it fail the way real drivers, disks and bugs
 * do: the first glClear faults with an access violation (OSTREL_INJECT=segv) or an integer division
 * by zero (OSTREL_INJECT=fpe); every renameat2 fails with an I/O error (OSTREL_INJECT=rename).
 * Without OSTREL_INJECT it passes every call through. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

void glClear(GLbitfield mask) {
    static volatile int dividend = 1; /* both volatile, or 1 / x becomes a comparison */
    static volatile int divisor = 0;
    static volatile uintptr_t unmapped = 16;
    const char* inject = getenv("OSTREL_INJECT");
    if (inject != NULL && strcmp(inject, "segv") == 0)
        *(volatile int*)unmapped = 1;
    if (inject != NULL && strcmp(inject, "fpe") == 0)
        divisor = dividend / divisor;
    void (*real)(GLbitfield) = (void (*)(GLbitfield))dlsym(RTLD_NEXT, "glClear");
    real(mask);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    const char* inject = getenv("OSTREL_INJECT");
    if (inject != NULL && strcmp(inject, "rename") == 0) {
        errno = EIO;
        return -1;
    }
    int (*real)(int, const char*, int, const char*, unsigned int) =
        (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}
