/* Preloaded into the unchanged player or tool to make it fail the way real drivers, disks and bugs
 * do: the first glClear faults with an access violation (OSTREL_INJECT=segv) or an integer division
 * by zero (OSTREL_INJECT=fpe), or faults while holding a lock that the release of the GL context then
 * waits for, as a fault inside the allocator or a driver leaves its lock held
 * (OSTREL_INJECT=segv-locked); every renameat2 fails with an I/O error (OSTREL_INJECT=rename);
 * every waitpid of ostrel-tool that blocks lets a second go by first (OSTREL_INJECT=slow-wait), the
 * moment in which a signal lands after the tool's last look at its flags and before its wait; the
 * shells and stand-ins it starts wait as they always do.
 * Without OSTREL_INJECT it passes every call through. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

static pthread_mutex_t heldByTheFault = PTHREAD_MUTEX_INITIALIZER;

static int injecting(const char* kind) {
    const char* inject = getenv("OSTREL_INJECT");
    return inject != NULL && strcmp(inject, kind) == 0;
}

void glClear(GLbitfield mask) {
    static volatile int dividend = 1; /* both volatile, or 1 / x becomes a comparison */
    static volatile int divisor = 0;
    static volatile uintptr_t unmapped = 16;
    if (injecting("segv-locked"))
        pthread_mutex_lock(&heldByTheFault);
    if (injecting("segv") || injecting("segv-locked"))
        *(volatile int*)unmapped = 1;
    if (injecting("fpe"))
        divisor = dividend / divisor;
    void (*real)(GLbitfield) = (void (*)(GLbitfield))dlsym(RTLD_NEXT, "glClear");
    real(mask);
}

void SDL_GL_DeleteContext(void* context) {
    if (injecting("segv-locked")) {
        pthread_mutex_lock(&heldByTheFault); /* never returns: the faulting thread holds it */
        pthread_mutex_unlock(&heldByTheFault);
    }
    void (*real)(void*) = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_DeleteContext");
    real(context);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if (injecting("rename")) {
        errno = EIO;
        return -1;
    }
    int (*real)(int, const char*, int, const char*, unsigned int) =
        (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}

pid_t waitpid(pid_t pid, int* status, int options) {
    if (injecting("slow-wait") && (options & WNOHANG) == 0 &&
        strcmp(program_invocation_short_name, "ostrel-tool") == 0) {
        struct timespec left = {1, 0};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    pid_t (*real)(pid_t, int*, int) = (pid_t(*)(pid_t, int*, int))dlsym(RTLD_NEXT, "waitpid");
    return real(pid, status, options);
}
