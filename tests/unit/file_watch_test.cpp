// The folder watch on a real temporary folder: saves of every kind are seen, a burst of them comes
// as one batch once the folder is quiet, and a steady stream is not held back for ever.
#include "platform/file_watch.h"

#include "tests/unit/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

const std::vector<std::uint8_t> kBytes{'L', 'W', 'O', '2'};

struct WatchTest : ::testing::Test {
    void SetUp() override {
        dir.write("kept.lwo", kBytes);
        std::filesystem::create_directories(dir.path() / "sub");
        std::filesystem::create_directories(dir.path() / "flood");
        std::string problem;
        ASSERT_TRUE(watch.open(dir.path().string(), problem)) << problem;
    }
    // Everything queued so far, handed over as a settled batch.
    Names settled() {
        const auto now = FileWatch::Clock::now();
        EXPECT_TRUE(watch.poll(now).empty()) << "a batch before the folder was quiet";
        return watch.poll(now + 150ms);
    }

    test::TempDir dir;
    FileWatch watch{150ms, 1000ms};
};

struct SaveCase {
    const char* what;
    void (*save)(const test::TempDir& dir);
    Names seen;
};

TEST_F(WatchTest, EveryKindOfSaveIsSeenByItsNameInTheFolder) {
    const SaveCase cases[] = {
        {"written in place", [](const test::TempDir& d) { d.write("kept.lwo", kBytes); }, {"kept.lwo"}},
        {"renamed over the old file",
         [](const test::TempDir& d) {
             d.write(".kept.lwo.swp", kBytes);
             std::filesystem::rename(d.path() / ".kept.lwo.swp", d.path() / "kept.lwo");
         },
         {".kept.lwo.swp", "kept.lwo"}},
        {"new", [](const test::TempDir& d) { d.write("new.jpg", kBytes); }, {"new.jpg"}},
        {"in a subfolder", [](const test::TempDir& d) { d.write("sub/deep.lwo", kBytes); }, {"sub/deep.lwo"}},
        {"deleted",
         [](const test::TempDir& d) { std::filesystem::remove(d.path() / "new.jpg"); },
         {"new.jpg"}},
        {"renamed away",
         [](const test::TempDir& d) { std::filesystem::rename(d.path() / "kept.lwo", d.path() / "old.lwo"); },
         {"kept.lwo", "old.lwo"}},
    };
    for (const SaveCase& c : cases) {
        c.save(dir);
        EXPECT_EQ(settled(), c.seen) << c.what;
    }
}

TEST_F(WatchTest, AFolderMadeLaterIsWatchedToo) {
    std::filesystem::create_directories(dir.path() / "later");
    EXPECT_TRUE(settled().empty()) << "a folder is no file";
    dir.write("later/scene.lws", kBytes);
    EXPECT_EQ(settled(), Names{"later/scene.lws"});
}

TEST_F(WatchTest, ABurstOfSavesIsOneBatchOnceTheFolderIsQuiet) {
    const auto start = FileWatch::Clock::now();
    for (int i = 0; i < 5; ++i) {
        dir.write("kept.lwo", kBytes);
        dir.write("other.lws", kBytes);
        EXPECT_TRUE(watch.poll(start + i * 100ms).empty()) << "save " << i;
    }
    // The last events came at 400 ms.
    EXPECT_TRUE(watch.poll(start + 549ms).empty());
    EXPECT_EQ(watch.poll(start + 550ms), (Names{"kept.lwo", "other.lws"}));
    EXPECT_TRUE(watch.poll(start + 2000ms).empty()) << "a batch is handed over once";
}

TEST_F(WatchTest, AStreamOfSavesIsHandedOverAfterTheLongestWait) {
    const auto start = FileWatch::Clock::now();
    Names got;
    int polls = 0;
    for (; polls < 20 && got.empty(); ++polls) {
        dir.write("kept.lwo", kBytes);
        got = watch.poll(start + polls * 100ms);
    }
    EXPECT_EQ(got, Names{"kept.lwo"});
    EXPECT_EQ(polls, 11) << "held from the first event at 0 ms to 1000 ms";
}

TEST_F(WatchTest, WhenTheKernelDropsEventsEveryFileCountsAsChanged) {
    int limit = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
    if (limit <= 0 || limit > 200000)
        GTEST_SKIP() << "the kernel's event queue holds " << limit << " events";
    // A file linked from outside is known by its name in the folder.
    test::TempDir outside;
    outside.write("picture.png", kBytes);
    std::filesystem::create_symlink(outside.path() / "picture.png", dir.path() / "linked.png");
    EXPECT_EQ(settled(), Names{"linked.png"});
    // Two files saved in turn: the kernel merges only an event equal to the one queued last.
    for (int i = 0; i <= limit; ++i)
        dir.write(i % 2 == 0 ? "flood/a.lws" : "flood/b.lws", kBytes);
    // Both lost with the queue full: a save, and a folder with a file made meanwhile.
    dir.write("kept.lwo", kBytes);
    std::filesystem::create_directories(dir.path() / "late");
    dir.write("late/scene.lws", kBytes);
    EXPECT_EQ(settled(), (Names{"flood/a.lws", "flood/b.lws", "kept.lwo", "late/scene.lws", "linked.png"}));
    dir.write("late/scene.lws", kBytes);
    EXPECT_EQ(settled(), Names{"late/scene.lws"}) << "the folder made while events were lost is watched";
}

// A folder deleted, or renamed away, and made again under its name is watched again, and what it
// holds then counts as changed; until then the watch says the folder is gone.
TEST_F(WatchTest, AFolderDeletedOrRenamedAwayIsWatchedAgainOnceMadeAgain) {
    namespace fs = std::filesystem;
    test::TempDir elsewhere;
    const struct {
        const char* what;
        std::function<void(const fs::path&)> remove;
        Names seenGoing; // the files a deletion takes with it are changes too
    } cases[] = {
        {"deleted", [](const fs::path& folder) { fs::remove_all(folder); }, {"kept.lwo"}},
        {"renamed away", [&](const fs::path& folder) { fs::rename(folder, elsewhere.path() / "moved"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(elsewhere.path() / "moved");
        c.remove(dir.path());
        const auto start = FileWatch::Clock::now();
        watch.poll(start);
        EXPECT_TRUE(watch.folderGone());
        EXPECT_EQ(watch.poll(start + 1000ms), c.seenGoing);

        fs::create_directories(dir.path() / "sub");
        dir.write("kept.lwo", kBytes);
        dir.write("sub/deep.lwo", kBytes);
        watch.poll(start + 1000ms);
        EXPECT_FALSE(watch.folderGone());
        EXPECT_EQ(watch.poll(start + 2000ms), (Names{"kept.lwo", "sub/deep.lwo"}));
        // Saves after that are seen as ever, in the new folder and below it; the old one says nothing.
        dir.write("sub/deep.lwo", kBytes);
        if (fs::exists(elsewhere.path() / "moved"))
            elsewhere.write("moved/kept.lwo", kBytes);
        EXPECT_EQ(settled(), Names{"sub/deep.lwo"});
    }
}

TEST(FileWatchOpen, AMissingFolderIsRefusedWithAReason) {
    FileWatch watch;
    std::string problem;
    EXPECT_FALSE(watch.open("/nonexistent/ostrel-show", problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_FALSE(watch.isOpen());
    EXPECT_TRUE(watch.poll().empty());
}

} // namespace
} // namespace ostrel
