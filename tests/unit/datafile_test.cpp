/*
 * Tests the packed datafile reader and the helpers around it, driving each piece through its
 * public calls. tpf::checksum is tested on its own. VFS mounting is tested from an in-memory
 * image, a datafile on disk and a plain directory, each with an optional name list, and so is
 * Find's prefix lookup. The parallel extraction under runCostliestFirst and BackgroundJobs is
 * tested next, then readFileBytes and isSpecialFile, the writer's name limits, and the extension
 * check. Images are built with test::pack and damaged in place at the field offsets the support
 * header gives (entryAt, storedAt, kEntry*, kHeaderDirectorySize), then mounted. A MessageCapture
 * routes message boxes into a list for the life of a test, so each test can require that none
 * appeared. An archive member that loads carries 600 zero bytes after its data; a directory file
 * carries none.
 */
#include "datafile/ascii_case.h"
#include "datafile/file_access.h"
#include "datafile/tpf_directory.h"
#include "datafile/tpf_format.h"
#include "datafile/vfs.h"
#include "datafile/work_pool.h"
#include "platform/message_box.h"
#include "tests/unit/datafile_test_support.h"
#include "tests/unit/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace ostrel {
namespace {

using test::Bytes;
using test::bytesOf;
using test::member;
using test::pack;
using tpf::Compression;

// The texts a failed mount must map to; the tests compare against these instead of showing them.
constexpr std::string_view kCaption = "ROVIZ exception";
// The text expected for MountProblem::SourceMissing.
constexpr std::string_view kNotPresent = "Data not present error, maybe error in file.";
// The text expected for MountProblem::IntegrityFailed.
constexpr std::string_view kIntegrity = "Data integrity error or file(s) not present";

// Captures message boxes for the lifetime of a test instead of showing them: a mount must show none.
class MessageCapture {
  public:
    // One box that would have been shown, kept whole so a test can inspect any part of it.
    struct Message {
        std::string caption;
        std::string text;
        MessageIcon icon;
    };
    MessageCapture() {
        // The hook holds this object's address, so it is installed here and removed in the
        // destructor.
        setMessageBoxHook([this](std::string_view caption, std::string_view text, MessageIcon icon) {
            messages.push_back({std::string(caption), std::string(text), icon});
        });
    }
    // Resetting to an empty hook keeps later boxes from being pushed into a destroyed capture.
    ~MessageCapture() { setMessageBoxHook({}); }

    // A failed mount says why and leaves the showing to its caller: the VFS itself shows nothing.
    void expectFailure(const MountResult& result, MountProblem problem, std::string_view text) const {
        // A MountResult converts to false on failure and names the problem in its problem field.
        EXPECT_FALSE(result);
        EXPECT_EQ(result.problem, problem);
        EXPECT_EQ(mountProblemText(result.problem), text);
        EXPECT_EQ(kMountProblemCaption, kCaption);
        // A failure is reported only through the result, so no box may have been raised during the
        // mount.
        EXPECT_TRUE(messages.empty());
    }

    std::vector<Message> messages;
};

// The member's bytes followed by exactly 600 zero bytes.
void expectMemberData(const VfsFile& file, const Bytes& expected) {
    EXPECT_TRUE(file.loaded) << file.name;
    // The size is checked with ASSERT before the comparisons below, so std::equal never reads past
    // a short data buffer.
    ASSERT_EQ(file.size, expected.size()) << file.name;
    ASSERT_EQ(file.data.size(), expected.size() + 600) << file.name;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.data.begin())) << file.name;
    // Only the bytes after the member's own length are checked for the zero tail.
    EXPECT_TRUE(std::all_of(file.data.begin() + expected.size(), file.data.end(), [](auto b) {
        return b == 0;
    })) << file.name;
}

// A damaged member keeps its name and table slot but has loaded false, size 0 and no data.
void expectUnloaded(const VfsFile& file) {
    EXPECT_FALSE(file.loaded) << file.name;
    EXPECT_EQ(file.size, 0u) << file.name;
    EXPECT_TRUE(file.data.empty()) << file.name;
}

// The checksum XORs the bytes as little-endian 32-bit words and drops any 1 to 3 trailing bytes.
// For example, {1, 2, 3, 4} gives 0x04030201, and three bytes alone give 0.
TEST(TpfChecksum, XorsWholeLittleEndianWordsAndLeavesOutAPartialOne) {
    const struct {
        Bytes bytes;
        std::uint32_t expected;
    } cases[] = {
        {{}, 0},
        {{0xAA, 0xBB, 0xCC}, 0},
        {{1, 2, 3, 4}, 0x04030201},
        {{1, 2, 3, 4, 0xFF, 0xFF, 0xFF}, 0x04030201},
        {{1, 2, 3, 4, 0x10, 0x20, 0x30, 0x40}, 0x04030201 ^ 0x40302010},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tpf::checksum(c.bytes), c.expected) << c.bytes.size() << " bytes";
}

TEST(VfsMount, ExtractsEveryMemberWithItsBytesAndAZeroTail) {
    const Bytes script = bytesOf("LOADINGSTART\r\n");
    const Bytes text = test::compressibleBytes(20000);
    const Bytes noise = {0x93, 0x11, 0x7E, 0x02, 0xC4};
    // WhenSmaller stores a member raw unless bzip2 makes it smaller. Always compresses even the
    // five noisy bytes. The empty member tests that a zero-length member still loads.
    Bytes image = pack({member("SCRIPT.TSS", script, Compression::WhenSmaller),
                        member("text.txt", text, Compression::WhenSmaller),
                        member("noise.bin", noise, Compression::Always), member("empty", {})});

    // The directory is read directly first, to confirm how pack stored each member before the
    // mount relies on it.
    const tpf::Directory directory = tpf::readDirectory(image);
    ASSERT_EQ(directory.entries.size(), 4u);
    // A compressed value of 0 marks a member stored raw; the 14-byte script would have grown under
    // bzip2.
    EXPECT_EQ(directory.entries[0].compressed, 0u) << "compressing would have grown the script";
    EXPECT_NE(directory.entries[1].compressed, 0u);
    EXPECT_LT(directory.entries[1].storedSize, text.size());
    EXPECT_NE(directory.entries[2].compressed, 0u);

    MessageCapture capture;
    VFS vfs;
    ASSERT_TRUE(vfs.MountImage(image));
    ASSERT_EQ(vfs.fileCount(), 4u);
    EXPECT_EQ(vfs.file(0).name, "SCRIPT.TSS");
    expectMemberData(vfs.file(0), script);
    expectMemberData(vfs.file(1), text);
    expectMemberData(vfs.file(2), noise);
    // An empty member is loaded and consists of the 600 zero bytes alone.
    expectMemberData(vfs.file(3), {});
    EXPECT_TRUE(vfs.holdsImage()) << "the image stays until ReleaseImage";
    EXPECT_TRUE(capture.messages.empty());
}

TEST(VfsMount, HeaderCheckAcceptsADirectoryThatEndsTheFile) {
    // Only empty members: 13 + directory size equals the file size exactly.
    VFS vfs;
    // Two empty members leave no data after the directory, so 13 + directory size equals the image
    // size. A check that requires the data area to be non-empty would reject this image.
    ASSERT_TRUE(vfs.MountImage(pack({member("a", {}), member("b", {})})));
    ASSERT_EQ(vfs.fileCount(), 2u);
    expectMemberData(vfs.file(1), {});
}

TEST(VfsFind, MatchesThePrefixOfTheFirstNameInTableOrderIgnoringAsciiCase) {
    Bytes image = pack({member("tex_wall.jpg", bytesOf("w")), member("SCRIPT.TSS", bytesOf("s")),
                        member("script.tss.old", bytesOf("o")), member("scr", bytesOf("c")),
                        member("\xC4rger.txt", bytesOf("u")), member("broken", bytesOf("bad!"))});
    // Breaking entry 5's checksum leaves "broken" in the table but unloaded, for the last two
    // queries.
    test::putU32(image, test::entryAt(image, 5) + test::kEntryChecksum, 0xDEADBEEF);
    VFS vfs;
    ASSERT_TRUE(vfs.MountImage(image));
    ASSERT_EQ(vfs.fileCount(), 6u);

    const struct {
        const char* query;
        int expected; // index in the table, -1 for none
    } cases[] = {
        {"script.tss", 1},     {"SCRIPT.TSS", 1}, {"scr", 1}, // an earlier longer name wins
        {"Script.Tss.OLD", 2}, {"TEX_", 0},       {"", 0},
        {"script.tssx", -1},   {"\xE4rger", -1}, // case folding stops at ASCII
        {"\xC4RGER.TXT", 4},   {"BROKEN", 5},    // unloaded files are found too
    };
    for (const auto& c : cases) {
        const VfsFile* found = vfs.Find(c.query);
        if (c.expected < 0)
            EXPECT_EQ(found, nullptr) << c.query;
        else
            EXPECT_EQ(found, &vfs.file(c.expected)) << c.query;
    }
    // Find returns unloaded entries as well, so callers must check loaded themselves.
    EXPECT_FALSE(vfs.Find("broken")->loaded);
}

TEST(VfsMount, DuplicateNamesBothGetTheFirstEntrysBytes) {
    VFS vfs;
    // "A.TXT" equals "a.txt" under ASCII case folding, so it receives "first" even though its own
    // stored bytes are a compressed "second". Each entry still keeps its own spelling of the name.
    ASSERT_TRUE(vfs.MountImage(pack({member("a.txt", bytesOf("first")), member("b", bytesOf("b")),
                                     member("A.TXT", bytesOf("second"), Compression::Always)})));
    ASSERT_EQ(vfs.fileCount(), 3u);
    EXPECT_EQ(vfs.file(0).name, "a.txt");
    EXPECT_EQ(vfs.file(2).name, "A.TXT");
    expectMemberData(vfs.file(0), bytesOf("first"));
    expectMemberData(vfs.file(2), bytesOf("first"));
}

TEST(VfsMount, NameListAddsListedMembersByWholeNameAndReleasesTheImage) {
    const Bytes image =
        pack({member("ab", bytesOf("long")), member("a", bytesOf("short")), member("c", bytesOf("c"))});
    MessageCapture capture;
    VFS vfs;
    // With a list, the table holds only the listed names, in list order and spelled as listed.
    // Each name must equal a member's whole name ignoring case, so "A" gets "short" and not the
    // earlier "ab", which a prefix lookup would return.
    const std::vector<std::string> names = {"C", "A"};
    ASSERT_TRUE(vfs.MountImage(image, &names));
    ASSERT_EQ(vfs.fileCount(), 2u);
    EXPECT_EQ(vfs.file(0).name, "C");
    EXPECT_EQ(vfs.file(1).name, "A");
    expectMemberData(vfs.file(1), bytesOf("short")); // not the earlier "ab"
    // A mount with a name list does not keep the image once its members are copied out.
    EXPECT_FALSE(vfs.holdsImage());
    EXPECT_TRUE(capture.messages.empty());
}

TEST(VfsMount, NameListWithAnAbsentOrDamagedMemberFailsTheIntegrityCheck) {
    Bytes image = pack({member("a", bytesOf("aaaa")), member("b", bytesOf("bbbb"))});
    // The three lists fail for different reasons: "missing" names no member, "a.bak" is not member
    // "a" under whole-name matching, and "b" is damaged by the line below.
    const std::vector<std::vector<std::string>> lists = {{"a", "missing"}, {"a", "a.bak"}, {"b"}};
    // Zeroing b's checksum makes b fail to load, which a name list treats as an integrity failure
    // rather than an unloaded entry.
    test::putU32(image, test::entryAt(image, 1) + test::kEntryChecksum, 0);
    for (const auto& names : lists) {
        MessageCapture capture;
        VFS vfs;
        capture.expectFailure(vfs.MountImage(image, &names), MountProblem::IntegrityFailed, kIntegrity);
        // A failed integrity check leaves nothing behind: the table is empty and the image is
        // released.
        EXPECT_EQ(vfs.fileCount(), 0u);
        EXPECT_EQ(vfs.Find("a"), nullptr);
        EXPECT_FALSE(vfs.holdsImage());
    }
}

// Each case damages member 1 of three; the mount must still succeed with that member in the table,
// unloaded, and its neighbours intact.
TEST(VfsMount, DamagedMemberStaysInTheTableUnloaded) {
    const Bytes plain = bytesOf("member bytes 0123456789");
    const Bytes text = test::compressibleBytes(5000);
    const struct {
        const char* what;
        Compression compression;
        std::function<void(Bytes&, std::size_t entry)> damage;
    } cases[] = {
        {"checksum mismatch", Compression::Never,
         [](Bytes& image, std::size_t entry) { image[entry + test::kEntryChecksum] ^= 0x01; }},
        {"stored byte changed", Compression::Never,
         [](Bytes& image, std::size_t) { image[test::storedAt(image, 1)] ^= 0x40; }},
        {"bzip2 output longer than the recorded size", Compression::Always,
         [&](Bytes& image, std::size_t entry) {
             // One byte less than the bzip2 stream decompresses to, so the stream produces more
             // data than the entry allows.
             test::putU32(image, entry + test::kEntrySize, static_cast<std::uint32_t>(text.size() - 1));
         }},
        {"bzip2 output shorter than the recorded size", Compression::Always,
         [&](Bytes& image, std::size_t entry) {
             // One byte more than the stream yields, so the output falls short of the recorded
             // size.
             test::putU32(image, entry + test::kEntrySize, static_cast<std::uint32_t>(text.size() + 1));
         }},
        {"recorded size far beyond a short stream", Compression::Always,
         [](Bytes& image, std::size_t entry) { test::putU32(image, entry + test::kEntrySize, 1u << 30); }},
        {"bzip2 stream cut short", Compression::Always,
         [](Bytes& image, std::size_t entry) {
             // Halves the stored size and recomputes the checksum over the half. The checksum then
             // passes, and only the bzip2 decoder can notice the stream is cut.
             const std::uint32_t stored = test::getU32(image, entry + test::kEntryStoredSize);
             const std::size_t at = test::storedAt(image, 1);
             test::putU32(image, entry + test::kEntryStoredSize, stored / 2);
             test::putU32(image, entry + test::kEntryChecksum,
                          tpf::checksum(std::span(image).subspan(at, stored / 2)));
         }},
        {"corrupt bzip2 stream with a matching checksum", Compression::Always,
         [](Bytes& image, std::size_t entry) {
             const std::size_t at = test::storedAt(image, 1);
             const std::uint32_t stored = test::getU32(image, entry + test::kEntryStoredSize);
             // Flips one byte in the middle of the stream and then recomputes the checksum over
             // the whole stored range, so again only decompression can catch the damage.
             image[at + stored / 2] ^= 0xFF;
             test::putU32(image, entry + test::kEntryChecksum,
                          tpf::checksum(std::span(image).subspan(at, stored)));
         }},
        {"stored bytes past the end of the image", Compression::Never,
         [](Bytes& image, std::size_t entry) {
             // The offset is counted from the start of the data area. Here it leaves 3 bytes
             // before the image ends for a 23-byte member.
             const auto room = static_cast<std::uint32_t>(image.size() - test::dataStart(image));
             test::putU32(image, entry + test::kEntryOffset, room - 3);
         }},
        {"offset plus stored size wraps around 32 bits", Compression::Never,
         [](Bytes& image, std::size_t entry) {
             // 0xFFFFFFF0 plus the 23 stored bytes passes 2^32. Computed in 32 bits, the sum would
             // wrap to a small value that looks in range.
             test::putU32(image, entry + test::kEntryOffset, 0xFFFFFFF0u);
         }},
        {"uncompressed member with size above its stored size", Compression::Never,
         [&](Bytes& image, std::size_t entry) {
             // A raw member cannot decode to more bytes than are stored, so a size 100 bytes
             // larger must be refused.
             test::putU32(image, entry + test::kEntrySize, static_cast<std::uint32_t>(plain.size() + 100));
         }},
        {"recorded size above 1 GiB", Compression::Always,
         [](Bytes& image, std::size_t entry) {
             // One byte above 1 GiB, refused on the recorded size alone.
             test::putU32(image, entry + test::kEntrySize, (1u << 30) + 1);
         }},
    };
    for (const auto& c : cases) {
        // The bzip2 cases use compressible text so the stream is real and long enough to cut in
        // half.
        const Bytes middle = c.compression == Compression::Always ? text : plain;
        Bytes image = pack({member("first", bytesOf("1111")), member("middle", middle, c.compression),
                            member("last", bytesOf("3333"))});
        // The image is packed intact first, so the damage lands on the offsets pack actually wrote
        // for entry 1.
        c.damage(image, test::entryAt(image, 1));
        MessageCapture capture;
        VFS vfs;
        // Damage to a member is not a mount failure: the mount succeeds and only that member is
        // left unloaded.
        ASSERT_TRUE(vfs.MountImage(image)) << c.what;
        ASSERT_EQ(vfs.fileCount(), 3u) << c.what;
        EXPECT_EQ(vfs.file(1).name, "middle") << c.what;
        expectUnloaded(vfs.file(1));
        expectMemberData(vfs.file(0), bytesOf("1111"));
        expectMemberData(vfs.file(2), bytesOf("3333"));
        EXPECT_TRUE(capture.messages.empty()) << c.what;
    }
}

// Members are extracted on several threads, largest first; the table must still come out in
// directory order with every member's own bytes, whatever the number of threads, and a damaged or
// repeated member must end exactly as it does on one thread.
TEST(VfsMount, ParallelExtractionGivesTheSameTableAsOneThread) {
    std::vector<tpf::MemberSource> members;
    std::vector<Bytes> contents;
    for (std::size_t i = 0; i < 24; ++i) {
        // Sizes that do not follow the order of the directory, so the largest-first order differs.
        contents.push_back(test::compressibleBytes(1000 + (i * 7919) % 23 * 3000));
        members.push_back(member("m" + std::to_string(i), contents.back(),
                                 i % 3 == 0 ? Compression::Never : Compression::Always));
    }
    // "M3" repeats m3's name under ASCII case folding, so as a duplicate it must end up with
    // contents[3].
    members.push_back(member("M3", bytesOf("repeats m3's name")));
    Bytes image = pack(members);
    // Member 5 is compressed (5 % 3 != 0); flipping one stored byte breaks its checksum.
    image[test::storedAt(image, 5)] ^= 0x40;

    // Each worker count, 0 included, must produce the same table.
    for (unsigned workers : {1u, 2u, 7u, 0u}) {
        VFS vfs;
        vfs.setMountWorkers(workers);
        ASSERT_TRUE(vfs.MountImage(image)) << workers;
        // Asked for while the rest may still be extracting: this one member is complete.
        expectMemberData(*vfs.Find("m17"), contents[17]);
        ASSERT_EQ(vfs.fileCount(), members.size()) << workers;
        for (std::size_t i = 0; i < contents.size(); ++i) {
            EXPECT_EQ(vfs.file(i).name, members[i].name) << workers;
            if (i == 5)
                expectUnloaded(vfs.file(i));
            else
                expectMemberData(vfs.file(i), contents[i]);
        }
        // The duplicate at the end carries m3's bytes on every worker count, as on one thread.
        expectMemberData(vfs.file(members.size() - 1), contents[3]);
    }

    // Releasing the image at once waits for the extraction that still reads it.
    VFS released;
    ASSERT_TRUE(released.MountImage(image));
    // Released immediately after the mount; the files read below must still hold their full bytes.
    released.ReleaseImage();
    EXPECT_FALSE(released.holdsImage());
    expectMemberData(released.file(0), contents[0]);
    expectMemberData(released.file(contents.size() - 1), contents.back());
}

TEST(WorkPool, RunsEveryJobOnceCostliestFirstOnOneThread) {
    const std::vector<std::uint64_t> costs = {5, 9, 1, 9, 0, 7};
    std::vector<std::size_t> order;
    runCostliestFirst(costs, 1, [&](std::size_t i) { order.push_back(i); });
    // Highest cost first: index 1 and index 3 both cost 9 and run in index order, then 5 (7), 0
    // (5), 2 (1) and 4 (0).
    EXPECT_EQ(order, (std::vector<std::size_t>{1, 3, 5, 0, 2, 4}));

    std::vector<std::atomic<int>> runs(1000);
    const std::vector<std::uint64_t> many(runs.size(), 1);
    // Four threads share the counters, hence atomics; each of the 1000 jobs must run exactly once.
    runCostliestFirst(many, 4, [&](std::size_t i) { runs[i].fetch_add(1); });
    EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const auto& count) { return count.load() == 1; }));
    // An empty cost list runs no job, so the callback must never be called.
    runCostliestFirst({}, 4, [](std::size_t) { ADD_FAILURE() << "a job without an index ran"; });
}

// A job asked for runs at once on the asking thread when no background thread has it yet, and is
// waited for when one has; either way it runs once and its result is there when await returns.
TEST(WorkPool, AwaitedJobsRunOnceAndAreDoneWhenAwaitReturns) {
    const std::vector<std::uint64_t> costs(200, 1);
    std::vector<std::atomic<int>> runs(costs.size());
    std::vector<int> results(costs.size(), 0);
    {
        BackgroundJobs jobs(costs, 2, [&](std::size_t i) {
            results[i] = static_cast<int>(i) + 1;
            runs[i].fetch_add(1);
        });
        // Awaited from the last index down. Whoever ran the job, its result must already be in
        // place when await returns.
        for (std::size_t i = costs.size(); i-- > 0;) {
            jobs.await(i);
            EXPECT_EQ(results[i], static_cast<int>(i) + 1);
        }
    }
    // Checked after the BackgroundJobs object is destroyed: every job, awaited or not, has run
    // exactly once by then.
    EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const auto& count) { return count.load() == 1; }));

    std::vector<std::thread::id> ranOn(3);
    // With zero threads nothing runs in the background. Only an awaited job runs, on the caller's
    // thread, and finish runs the rest there.
    BackgroundJobs noThreads(std::vector<std::uint64_t>(3, 1), 0,
                             [&](std::size_t i) { ranOn[i] = std::this_thread::get_id(); });
    noThreads.await(2);
    EXPECT_EQ(ranOn[2], std::this_thread::get_id());
    // A default thread id shows job 0 has not run yet; await ran job 2 alone.
    EXPECT_EQ(ranOn[0], std::thread::id());
    noThreads.finish();
    EXPECT_EQ(ranOn[0], std::this_thread::get_id());
}

TEST(VfsMount, ByteOutsideTheChecksummedWordsGoesUnnoticed) {
    Bytes image = pack({member("five", {1, 2, 3, 4, 5})});
    // Five bytes make one checksummed word plus a fifth byte the checksum leaves out, so changing
    // that byte goes undetected.
    image[test::storedAt(image, 0) + 4] = 0x55;
    VFS vfs;
    ASSERT_TRUE(vfs.MountImage(image));
    expectMemberData(vfs.file(0), {1, 2, 3, 4, 0x55});
}

TEST(VfsMount, HeaderThatFailsTheCheckGivesAnEmptyTableWithoutMessage) {
    const Bytes valid = pack({member("SCRIPT.TSS", bytesOf("x"))});
    const struct {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"magic", [](Bytes& image) { image[2] = 'X'; }},
        {"version 1", [](Bytes& image) { image[3] = 1; }},
        {"version 3", [](Bytes& image) { image[3] = 3; }},
        {"byte 4 not zero", [](Bytes& image) { image[4] = 1; }},
        {"directory past the end",
         [](Bytes& image) {
             // One byte more of directory than the image holds after its 13-byte header.
             test::putU32(image, test::kHeaderDirectorySize,
                          static_cast<std::uint32_t>(image.size() - 13 + 1));
         }},
        {"directory size near 4 GiB",
         [](Bytes& image) { test::putU32(image, test::kHeaderDirectorySize, 0xFFFFFFFFu); }},
        {"header cut short", [](Bytes& image) { image.resize(12); }},
        {"empty file", [](Bytes& image) { image.clear(); }},
    };
    for (const auto& c : cases) {
        Bytes image = valid;
        c.damage(image);
        MessageCapture capture;
        VFS vfs;
        // A bad header is not a failed mount: the result is success with an empty table and no
        // box.
        EXPECT_TRUE(vfs.MountImage(image)) << c.what;
        EXPECT_EQ(vfs.fileCount(), 0u) << c.what;
        EXPECT_EQ(vfs.Find("SCRIPT.TSS"), nullptr) << c.what;
        EXPECT_TRUE(capture.messages.empty()) << c.what;
    }
}

// A broken entry ends the directory walk; the entries before it stay and load.
TEST(VfsMount, MalformedDirectoryEntryEndsTheTable) {
    const Bytes valid =
        pack({member("one", bytesOf("11")), member("two", bytesOf("22")), member("three", bytesOf("33"))});
    const std::size_t first = test::entryAt(valid, 0);
    const std::size_t second = test::entryAt(valid, 1);
    const std::size_t third = test::entryAt(valid, 2);
    const struct {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::size_t expectedFiles;
    } cases[] = {
        {"first entry length 39", [&](Bytes& image) { test::putU16(image, first, 39); }, 0},
        {"entry length 39 cutting the name down to its zero byte",
         [&](Bytes& image) {
             // Even when the one byte left is the zero byte (an empty name), a length of 39 is
             // refused.
             test::putU16(image, first, 39);
             image[first + test::kEntryName] = 0;
         },
         0},
        {"second entry length 39", [&](Bytes& image) { test::putU16(image, second, 39); }, 1},
        {"second entry length 0", [&](Bytes& image) { test::putU16(image, second, 0); }, 1},
        {"last entry runs past the directory end",
         [&](Bytes& image) { test::putU16(image, third, static_cast<std::uint16_t>(38 + 6 + 1)); }, 2},
        {"entry length larger than the image", [&](Bytes& image) { test::putU16(image, second, 0xFFFF); }, 1},
        {"name without its zero byte", [&](Bytes& image) { image[third - 1] = 'x'; }, 1},
    };
    for (const auto& c : cases) {
        Bytes image = valid;
        c.damage(image);
        VFS vfs;
        ASSERT_TRUE(vfs.MountImage(image)) << c.what;
        ASSERT_EQ(vfs.fileCount(), c.expectedFiles) << c.what;
        // The entries before the break keep their bytes and load normally.
        if (c.expectedFiles > 0)
            expectMemberData(vfs.file(0), bytesOf("11"));
        if (c.expectedFiles > 1)
            expectMemberData(vfs.file(1), bytesOf("22"));
    }
}

TEST(VfsMount, DirectoryWithAStrayTrailingByteKeepsAllEntries) {
    // One byte more of directory than the entries fill: too short for another length field.
    const Bytes valid = pack({member("one", bytesOf("11")), member("two", bytesOf("22"))});
    Bytes image = valid;
    const std::uint32_t directorySize = test::getU32(image, test::kHeaderDirectorySize);
    test::putU32(image, test::kHeaderDirectorySize, directorySize + 1);
    // The stray byte goes right after the old directory end, so member data moves one byte later,
    // and the test still expects "two" to load from it.
    image.insert(image.begin() + static_cast<std::ptrdiff_t>(13 + directorySize), 0x7F);
    VFS vfs;
    ASSERT_TRUE(vfs.MountImage(image));
    ASSERT_EQ(vfs.fileCount(), 2u);
    expectMemberData(vfs.file(1), bytesOf("22"));
}

TEST(VfsMount, NameLongerThan255CharactersEndsTheTable) {
    // Grow a 255-character name by one byte in place; the member's bytes stay where they were.
    Bytes image = pack({member(std::string(255, 'n'), bytesOf("data"))});
    // Position of the zero byte after a 255-character name. Inserting an 'n' there makes the name
    // 256 characters, with the zero byte following.
    const std::size_t zero = test::entryAt(image, 0) + test::kEntryName + 255;
    image.insert(image.begin() + static_cast<std::ptrdiff_t>(zero), 'n');
    // 38 + 256 + 1 = 295. The entry's length and the directory size both grow by one so that only
    // the name length is wrong.
    test::putU16(image, test::entryAt(image, 0), static_cast<std::uint16_t>(38 + 256 + 1));
    test::putU32(image, test::kHeaderDirectorySize, test::getU32(image, test::kHeaderDirectorySize) + 1);
    VFS vfs;
    ASSERT_TRUE(vfs.MountImage(image));
    EXPECT_EQ(vfs.fileCount(), 0u);
}

TEST(VfsLifecycle, ReleaseImageKeepsFilesAndASecondCallDoesNothing) {
    VFS vfs;
    ASSERT_TRUE(vfs.MountImage(pack({member("SCRIPT.TSS", bytesOf("LOAD"), Compression::Always)})));
    const VfsFile* script = vfs.Find("script.tss");
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(vfs.holdsImage());
    vfs.ReleaseImage();
    EXPECT_FALSE(vfs.holdsImage());
    vfs.ReleaseImage();
    // Find returns the same pointer after release, so releasing the image neither moves nor drops
    // the files.
    EXPECT_EQ(vfs.Find("script.tss"), script);
    expectMemberData(*script, bytesOf("LOAD"));

    // Close empties the table entirely, unlike ReleaseImage.
    vfs.Close();
    EXPECT_EQ(vfs.fileCount(), 0u);
    EXPECT_EQ(vfs.Find("script.tss"), nullptr);
}

TEST(VfsMount, DatafileOnDiskIsReadWholeAndKept) {
    test::TempDir dir;
    dir.write("ZUVEDER.DAT",
              pack({member("SCRIPT.TSS", test::compressibleBytes(3000), Compression::Always)}));
    MessageCapture capture;
    VFS vfs;
    // On disk the whole datafile is read and kept as the image, just as MountImage keeps a given
    // image.
    ASSERT_TRUE(vfs.Mount(SourceKind::Datafile, dir.file("ZUVEDER.DAT")));
    ASSERT_EQ(vfs.fileCount(), 1u);
    expectMemberData(vfs.file(0), test::compressibleBytes(3000));
    EXPECT_TRUE(vfs.holdsImage());
    EXPECT_TRUE(capture.messages.empty());
}

TEST(VfsMount, UnreadableDatafileReportsDataNotPresent) {
    test::TempDir dir;
    // A FIFO would block the open until a writer came, and a device like /dev/zero never ends:
    // both are refused at once.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const std::string& path :
         {dir.file("ZUVEDER.DAT"), dir.path().string(), dir.file("fifo"), std::string("/dev/zero")}) {
        MessageCapture capture;
        VFS vfs;
        capture.expectFailure(vfs.Mount(SourceKind::Datafile, path), MountProblem::SourceMissing,
                              kNotPresent);
        EXPECT_EQ(vfs.fileCount(), 0u);
    }
}

TEST(VfsDirectoryMount, MissingDirectoryReportsDataNotPresent) {
    test::TempDir dir;
    MessageCapture capture;
    VFS vfs;
    capture.expectFailure(vfs.Mount(SourceKind::Directory, dir.file("absent")), MountProblem::SourceMissing,
                          kNotPresent);
    EXPECT_EQ(vfs.fileCount(), 0u);
}

TEST(VfsDirectoryMount, AddsEveryRegularFileInByteOrderOfNames) {
    test::TempDir dir;
    dir.write("b.txt", bytesOf("bee"));
    dir.write("A.txt", bytesOf("a"));
    dir.write("c.bin", Bytes{});
    std::filesystem::create_directory(dir.path() / "sub");
    dir.write("sub/inner.txt", bytesOf("hidden"));

    // The same directory is mounted with and without a trailing slash.
    for (const std::string& path : {dir.path().string(), dir.path().string() + "/"}) {
        MessageCapture capture;
        VFS vfs;
        ASSERT_TRUE(vfs.Mount(SourceKind::Directory, path)) << path;
        ASSERT_EQ(vfs.fileCount(), 3u);
        // Names are sorted by byte value, so "A.txt" (0x41) comes before "b.txt". The "sub" folder
        // is skipped and its files are not added.
        EXPECT_EQ(vfs.file(0).name, "A.txt");
        EXPECT_EQ(vfs.file(1).name, "b.txt");
        EXPECT_EQ(vfs.file(2).name, "c.bin");
        // Directory files carry no zero tail.
        EXPECT_EQ(vfs.file(1).data, bytesOf("bee"));
        EXPECT_EQ(vfs.file(1).size, 3u);
        // An empty regular file counts as loaded, with size 0.
        EXPECT_TRUE(vfs.file(2).loaded);
        EXPECT_EQ(vfs.file(2).size, 0u);
        EXPECT_EQ(vfs.Find("sub"), nullptr);
        EXPECT_TRUE(capture.messages.empty());
    }
}

TEST(VfsDirectoryMount, NameListNeedsEveryListedFile) {
    test::TempDir dir;
    dir.write("b.txt", bytesOf("bee"));
    dir.write("a.txt", bytesOf("a"));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // A symlink to /dev/zero is included so the read is tested on a special file reached by a
    // link.
    std::filesystem::create_symlink("/dev/zero", dir.path() / "zero");
    for (const char* special : {"fifo", "zero"}) {
        // Listed by name, so not left out by the listing: the read itself refuses it.
        MessageCapture capture;
        VFS vfs;
        const std::vector<std::string> names = {"b.txt", special};
        capture.expectFailure(vfs.Mount(SourceKind::Directory, dir.path().string(), &names),
                              MountProblem::IntegrityFailed, kIntegrity);
    }
    {
        MessageCapture capture;
        VFS vfs;
        const std::vector<std::string> names = {"b.txt"};
        // Only the listed file is added; "a.txt" stays out even though it is present.
        ASSERT_TRUE(vfs.Mount(SourceKind::Directory, dir.path().string(), &names));
        ASSERT_EQ(vfs.fileCount(), 1u);
        EXPECT_EQ(vfs.file(0).data, bytesOf("bee"));
        EXPECT_TRUE(capture.messages.empty());
    }
    {
        MessageCapture capture;
        VFS vfs;
        const std::vector<std::string> names = {"b.txt", "missing.txt"};
        // One absent listed name fails the whole mount and leaves the table empty.
        capture.expectFailure(vfs.Mount(SourceKind::Directory, dir.path().string(), &names),
                              MountProblem::IntegrityFailed, kIntegrity);
        EXPECT_EQ(vfs.fileCount(), 0u);
    }
}

TEST(FileAccess, SpecialFilesAreToldFromFilesFoldersAndMissingPaths) {
    test::TempDir dir;
    dir.write("file", bytesOf("x"));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.file("file"), dir.path() / "link");
    const struct {
        std::string path;
        bool special;
    } cases[] = {
        {dir.file("file"), false},   {dir.file("link"), false}, {dir.path().string(), false},
        {dir.file("absent"), false}, {dir.file("fifo"), true},  {"/dev/zero", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSpecialFile(c.path), c.special) << c.path;
    // What the read refuses, errno names.
    Bytes bytes;
    // errno is cleared first so that the EINVAL below comes from this read.
    errno = 0;
    EXPECT_FALSE(readFileBytes(dir.file("fifo"), bytes));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(readFileBytes(dir.path().string(), bytes));
    EXPECT_EQ(errno, EISDIR);
    errno = ENOENT; // left over from an earlier call, which must not become the reason
    // The last argument caps the size at 0 bytes, so a one-byte file is refused with EFBIG.
    EXPECT_FALSE(readFileBytes(dir.file("file"), bytes, 0));
    EXPECT_EQ(errno, EFBIG);
    ASSERT_TRUE(readFileBytes(dir.file("link"), bytes));
    EXPECT_EQ(bytes, bytesOf("x"));
}

TEST(TpfWriter, RefusesNamesTheFormatCannotHold) {
    // The names refused are an empty name, a 256-character name and a name with an embedded zero
    // byte.
    const std::string names[] = {"", std::string(256, 'n'), std::string("a\0b", 3)};
    for (const std::string& name : names) {
        Bytes image = {42};
        EXPECT_FALSE(tpf::writeImage({member(name, bytesOf("x"))}, image)) << name.size();
        // A refused write leaves the output buffer exactly as it was.
        EXPECT_EQ(image, Bytes{42});
    }
    Bytes image;
    // 255 characters is the longest name accepted, and it mounts back unchanged.
    ASSERT_TRUE(tpf::writeImage({member(std::string(255, 'n'), bytesOf("x"))}, image));
    VFS vfs;
    ASSERT_TRUE(vfs.MountImage(image));
    ASSERT_EQ(vfs.fileCount(), 1u);
    EXPECT_EQ(vfs.file(0).name, std::string(255, 'n'));
}

} // namespace
} // namespace ostrel

namespace ostrel {
namespace {

// The file types the readers export (scenes, objects, point caches, images) are told by this.
TEST(AsciiCaseTest, AnExtensionFollowsTheLastDotInAnyCase) {
    struct Case {
        std::string_view name;
        std::string_view extension;
        bool has;
    };
    // The extension is compared ignoring ASCII case after the last dot. ".lws" counts, while "lws"
    // with no dot and "scenelws" do not. "a.b.Lwo" takes only the part after the final dot.
    const Case cases[] = {
        {"scene.lws", "lws", true},   {"SCENE.LWS", "lws", true}, {"a.b.Lwo", "lwo", true},
        {"lws", "lws", false},        {".lws", "lws", true},      {"scenelws", "lws", false},
        {"scene.lwsx", "lws", false}, {"scene.lw", "lws", false}, {"", "lws", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasExtensionIgnoreAsciiCase(c.name, c.extension), c.has) << c.name;
}

} // namespace
} // namespace ostrel
