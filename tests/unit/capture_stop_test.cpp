// The stop handlers of capture and join, in a child process of their own as the tool has them,
// with a sleeping child standing in for the encoder. The first stop signal only asks (and is handed
// to a child watched for it); the second of a kind removes the watched temporaries, a file and a
// folder of files, kills the watched children and ends the process by that very signal.
#include "tests/unit/temp_dir.h"
#include "tools/capture/capture_stop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// A process that sleeps until it is ended, in a process group of its own, started as the tool starts
// the encoder: posix_spawn keeps signals blocked until the exec, so a stop sent at once reaches the
// sleeper itself, not a forked copy still running this process's handlers.
pid_t startSleeper() {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    char name[] = "sleep";
    char seconds[] = "30";
    char* arguments[] = {name, seconds, nullptr};
    pid_t pid = -1;
    if (::posix_spawnp(&pid, "sleep", nullptr, &attributes, arguments, environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// The signal that ended pid, once it has ended; -1 when it exited (its status then in exitCode).
int endingSignal(pid_t pid, int* exitCode = nullptr) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -2;
    if (exitCode != nullptr)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

class CaptureStopTest : public ::testing::Test {
  protected:
    // The stand-in encoder outlives the stand-in tool by design when the handlers fail: as their
    // subreaper this process can wait for it (and kill it) either way.
    void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
    void TearDown() override { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

    // Runs body in a child process and returns the child's pid; body's pid for the stand-in encoder
    // comes back through a pipe into encoder.
    template <typename Body> pid_t runTool(Body body, pid_t& encoder) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return -1;
        const pid_t tool = ::fork();
        if (tool == 0) {
            ::close(pipeFds[0]);
            body(pipeFds[1]);
            ::_exit(100);
        }
        ::close(pipeFds[1]);
        encoder = 0;
        if (::read(pipeFds[0], &encoder, sizeof encoder) != sizeof encoder)
            encoder = 0;
        ::close(pipeFds[0]);
        return tool;
    }

    test::TempDir folder_;
};

TEST_F(CaptureStopTest, ASecondStopOfAKindRemovesTheTemporariesAndKillsTheEncoder) {
    const std::string file = folder_.file(".out.mp4.AbCdEf");
    const fs::path frames = folder_.path() / ".out.XyZxYz";
    folder_.write(".out.mp4.AbCdEf", std::string("partial"));
    fs::create_directory(frames);
    for (const char* name : {"frame00000.png", "frame00001.png", "sound.wav"})
        folder_.write((frames.filename() / name).string(), std::string("bytes"));

    pid_t encoder = 0;
    const pid_t tool = runTool(
        [&](int report) {
            tool::installStopHandlers();
            const pid_t sleeper = startSleeper();
            tool::watchChild(sleeper, false);
            tool::watchTemporary(file);
            tool::watchTemporary(frames.string());
            (void)!::write(report, &sleeper, sizeof sleeper);
            ::raise(SIGINT);
            // The first asks for a clean stop and nothing more; another kind does not count twice.
            if (!tool::stopRequested() || tool::stopSignal() != SIGINT)
                ::_exit(1);
            ::raise(SIGHUP);
            if (::kill(sleeper, 0) != 0 || !fs::exists(file) || !fs::exists(frames))
                ::_exit(2);
            ::raise(SIGINT);
            ::_exit(3);
        },
        encoder);
    ASSERT_GT(tool, 0);
    ASSERT_GT(encoder, 0);
    int exitCode = 0;
    EXPECT_EQ(endingSignal(tool, &exitCode), SIGINT) << "exit code " << exitCode;
    EXPECT_EQ(endingSignal(encoder), SIGKILL) << "the encoder outlived the tool";
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(frames));
}

TEST_F(CaptureStopTest, TheFirstStopIsHandedToAChildWatchedForItAndForgottenFilesStay) {
    const std::string kept = folder_.file(".joined.mp4.AbCdEf");
    folder_.write(".joined.mp4.AbCdEf", std::string("finished"));

    pid_t encoder = 0;
    const pid_t tool = runTool(
        [&](int report) {
            tool::installStopHandlers();
            const pid_t sleeper = startSleeper();
            tool::watchChild(sleeper, true);
            tool::watchTemporary(kept);
            tool::forgetTemporary(kept);
            (void)!::write(report, &sleeper, sizeof sleeper);
            ::raise(SIGTERM);
            // Handed on by the handler itself, before anyone looked at stopRequested.
            if (endingSignal(sleeper) != SIGTERM)
                ::_exit(1);
            tool::forgetChild(sleeper);
            ::raise(SIGTERM);
            ::_exit(2);
        },
        encoder);
    ASSERT_GT(tool, 0);
    int exitCode = 0;
    EXPECT_EQ(endingSignal(tool, &exitCode), SIGTERM) << "exit code " << exitCode;
    EXPECT_TRUE(fs::exists(kept)) << "a forgotten temporary was removed";
}

} // namespace
} // namespace ostrel
