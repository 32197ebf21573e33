// Runs the built ostrel-tool as a user would and checks exit codes, messages and files.
#include "datafile/tpf_format.h"
#include "lightwave/lwo_writer.h"
#include "tests/unit/datafile_test_support.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <linux/fs.h>
#include <optional>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ostrel {
namespace {

using test::Bytes;
using test::bytesOf;
using test::member;

using test::RunResult;

// Marks a file immutable for as long as it lives, so that even the super-user may not write it;
// false from marked() where the file system or the process cannot.
class ImmutableFile {
  public:
    // Sets the flag at once; marked_ records whether that worked, so the destructor clears only a
    // flag this object set.
    explicit ImmutableFile(const std::filesystem::path& path) : path_(path) { marked_ = set(true); }
    ~ImmutableFile() {
        if (marked_)
            set(false);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    bool marked() const { return marked_; }

  private:
    // Reads the inode flags, sets or clears the immutable bit and writes them back; any failed
    // open or ioctl gives false, for instance on a file system without these flags or in a process
    // without the privilege to change the bit.
    bool set(bool on) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        // The write is tried only after a successful read, so flags are never written from a value
        // that was not read.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    std::filesystem::path path_;
    bool marked_ = false;
};

class ToolTest : public ::testing::Test {
  protected:
    // Streams are captured in scratch_, apart from work_, which holds each test's inputs and
    // outputs.
    RunResult run(const std::vector<std::string>& args) {
        return test::runTool(OSTREL_TOOL_PATH, args, scratch_);
    }

    // Every failure is reported as lines that each begin with the tool's name.
    static void expectErrorLines(const RunResult& result, const std::string& mentions) {
        EXPECT_NE(result.exitCode, 0);
        ASSERT_FALSE(result.err.empty());
        // rfind from position 0 matches only at the start of the text, so this checks the prefix
        // of the first line.
        EXPECT_EQ(result.err.rfind("ostrel-tool: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(mentions), std::string::npos) << result.err;
    }

    test::TempDir scratch_;
    test::TempDir work_;
};

TEST_F(ToolTest, PackListVerifyExtractRoundTrip) {
    // The members cover every listing case: one left stored, one compressed and one empty; the
    // sub-folder checks that pack reads only the top level.
    const Bytes script = bytesOf("LOADINGSTART\r\n");
    const Bytes text = test::compressibleBytes(20000);
    std::filesystem::create_directory(work_.path() / "in");
    work_.write("in/SCRIPT.TSS", script);
    work_.write("in/text.txt", text);
    work_.write("in/empty", Bytes{});
    std::filesystem::create_directory(work_.path() / "in/sub");
    work_.write("in/sub/skipped.txt", bytesOf("not packed"));

    const std::string datafile = work_.file("ZUVEDER.DAT");
    ASSERT_EQ(run({"pack", work_.file("in"), "-o", datafile}).exitCode, 0);

    const RunResult list = run({"list", datafile});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::istringstream lines(list.out);
    std::vector<std::vector<std::string>> rows;
    // Splits each listing line into whitespace-separated fields: name, size, stored size and
    // method.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        rows.emplace_back(std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>());
    }
    // Three rows in byte order of their names, upper case first, and no row for the file in the
    // sub-folder.
    ASSERT_EQ(rows.size(), 3u) << list.out;
    EXPECT_EQ(rows[0], (std::vector<std::string>{"SCRIPT.TSS", std::to_string(script.size()),
                                                 std::to_string(script.size()), "stored"}));
    EXPECT_EQ(rows[1][0], "empty");
    EXPECT_EQ(rows[2][0], "text.txt");
    EXPECT_EQ(rows[2][1], std::to_string(text.size()));
    // The 20000 compressible bytes must be stored in fewer bytes than they hold.
    EXPECT_LT(std::stoul(rows[2][2]), text.size());
    EXPECT_EQ(rows[2][3], "bzip2");

    const RunResult verify = run({"verify", datafile});
    EXPECT_EQ(verify.exitCode, 0) << verify.err;
    // A datafile that passes verification prints nothing on stderr.
    EXPECT_TRUE(verify.err.empty());

    ASSERT_EQ(run({"extract", datafile, work_.file("out")}).exitCode, 0);
    EXPECT_EQ(test::readText(work_.path() / "out/SCRIPT.TSS"),
              test::readText(work_.path() / "in/SCRIPT.TSS"));
    EXPECT_EQ(test::readText(work_.path() / "out/text.txt"), test::readText(work_.path() / "in/text.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(work_.path() / "out/empty"));
    EXPECT_EQ(std::filesystem::file_size(work_.path() / "out/empty"), 0u);
    // The empty member is written as an empty file, and the skipped sub-folder does not appear.
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "out/sub"));
}

TEST_F(ToolTest, NothingIsOverwrittenWithoutForce) {
    std::filesystem::create_directory(work_.path() / "in");
    work_.write("in/a.txt", bytesOf("new a"));
    work_.write("in/b.txt", bytesOf("new b"));
    work_.write("old.DAT", bytesOf("old datafile"));

    // Pack must refuse to replace an existing datafile, name it, and leave its old bytes as they
    // were.
    expectErrorLines(run({"pack", work_.file("in"), "-o", work_.file("old.DAT")}), "old.DAT");
    EXPECT_EQ(test::readText(work_.file("old.DAT")), "old datafile");
    ASSERT_EQ(run({"pack", work_.file("in"), "-o", work_.file("old.DAT"), "--force"}).exitCode, 0);
    EXPECT_EQ(run({"verify", work_.file("old.DAT")}).exitCode, 0);

    std::filesystem::create_directory(work_.path() / "out");
    work_.write("out/b.txt", bytesOf("keep me"));
    // Extract judges every target before writing: b.txt already exists, so a.txt must not be
    // written either.
    expectErrorLines(run({"extract", work_.file("old.DAT"), work_.file("out")}), "b.txt");
    EXPECT_EQ(test::readText(work_.file("out/b.txt")), "keep me");
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "out/a.txt")) << "a refused run writes nothing";
    ASSERT_EQ(run({"extract", "--force", work_.file("old.DAT"), work_.file("out")}).exitCode, 0);
    EXPECT_EQ(test::readText(work_.file("out/a.txt")), "new a");
    EXPECT_EQ(test::readText(work_.file("out/b.txt")), "new b");
}

TEST_F(ToolTest, AWriteCutShortLeavesNothingUnderItsNameAndAnOverwrittenFileAsItWas) {
    // Bytes that bzip2 cannot shrink, so the datafile is as large as its member.
    Bytes noise(64 * 1024);
    // A linear congruential generator with the fixed seed 1, so the bytes are the same on every
    // run; only the top byte of each state is kept, since the low bits of such a generator repeat
    // with short periods.
    std::uint32_t state = 1;
    for (std::uint8_t& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    std::filesystem::create_directory(work_.path() / "in");
    work_.write("in/noise.bin", noise);
    // The same noise, already packed, is the input for the extract case.
    work_.write("whole.DAT", test::pack({member("noise.bin", noise)}));
    work_.write("old.DAT", bytesOf("old datafile"));
    struct Case {
        std::vector<std::string> args;
        std::string written;
        bool existed;
    };
    // Three kinds of write: a new datafile, a forced overwrite of an existing one, and an
    // extracted member; existed says whether old content must survive.
    for (const Case& c : std::vector<Case>{
             {{"pack", work_.file("in"), "-o", work_.file("new.DAT")}, "new.DAT", false},
             {{"pack", work_.file("in"), "-o", work_.file("old.DAT"), "--force"}, "old.DAT", true},
             {{"extract", work_.file("whole.DAT"), work_.file("out")}, "out/noise.bin", false},
         }) {
        SCOPED_TRACE(c.written);
        // A file size limit of 4 KiB stands in for a full disk: the write comes back short.
        std::vector<std::string> args = {"-c", "ulimit -f 8 && trap '' XFSZ && exec \"$@\"", "sh",
                                         OSTREL_TOOL_PATH};
        args.insert(args.end(), c.args.begin(), c.args.end());
        expectErrorLines(test::runTool("sh", args, scratch_), "cannot write");
        if (c.existed) {
            std::ifstream kept(work_.path() / c.written, std::ios::binary);
            const Bytes bytes{std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()};
            EXPECT_EQ(bytes, bytesOf("old datafile")) << "the file overwritten was changed";
        } else
            EXPECT_FALSE(std::filesystem::exists(work_.path() / c.written));
        // A leftover whose name begins with a dot counts as a temporary the tool did not remove
        // after the failure.
        for (const auto& entry : std::filesystem::directory_iterator(work_.path()))
            EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary stayed behind";
    }
}

TEST_F(ToolTest, ExtractRefusesNamesThatLeaveTheTargetDirectory) {
    // A parent step, a path separator and the two directory entries; each is packed after a good
    // member.
    for (const std::string name : {"../escaped", "sub/file", ".", ".."}) {
        work_.write("bad.DAT",
                    test::pack({member("fine.txt", bytesOf("ok")), member(name, bytesOf("evil"))}));
        const std::filesystem::path target = work_.path() / "target";
        // target is never created beforehand, and the refusal must name the bad member.
        expectErrorLines(run({"extract", "--force", work_.file("bad.DAT"), target.string()}), name);
        EXPECT_FALSE(std::filesystem::exists(work_.path() / "escaped")) << name;
        // The good member comes first in the datafile, so its absence shows that every name is
        // judged before any file is written.
        EXPECT_FALSE(std::filesystem::exists(target / "fine.txt"))
            << "nothing is written once a name is refused";
    }
}

TEST_F(ToolTest, VerifyNamesEveryBadMember) {
    Bytes image = test::pack({member("good.txt", bytesOf("good bytes")),
                              member("bad.txt", bytesOf("bad bytes"), tpf::Compression::Always),
                              member("worse.txt", bytesOf("worse"))});
    // Flips one bit of the second entry's checksum and points the third entry's data far past the
    // end, leaving the first entry intact.
    image[test::entryAt(image, 1) + test::kEntryChecksum] ^= 1;
    test::putU32(image, test::entryAt(image, 2) + test::kEntryOffset, 0x7FFFFFFF);
    work_.write("broken.DAT", image);
    const RunResult result = run({"verify", work_.file("broken.DAT")});
    expectErrorLines(result, "bad.txt");
    EXPECT_NE(result.err.find("worse.txt"), std::string::npos) << result.err;
    // verify must go on past the first bad member and report the third as well, but never the good
    // one.
    EXPECT_EQ(result.err.find("good.txt"), std::string::npos) << result.err;

    Bytes badHeader = test::pack({member("a", bytesOf("a"))});
    // Changing byte 3 of the header makes verify fail on the whole file, which is reported under
    // the file's own name.
    badHeader[3] = 1;
    work_.write("header.DAT", badHeader);
    expectErrorLines(run({"verify", work_.file("header.DAT")}), "header.DAT");

    Bytes cut = test::pack({member("a", bytesOf("a")), member("b", bytesOf("b"))});
    // Writing 20 into the first 16-bit field of the second entry makes both verify and list refuse
    // the file.
    test::putU16(cut, test::entryAt(cut, 1), 20);
    work_.write("cut.DAT", cut);
    expectErrorLines(run({"verify", work_.file("cut.DAT")}), "cut.DAT");
    expectErrorLines(run({"list", work_.file("cut.DAT")}), "cut.DAT");

    // A file that does not exist is reported by its name as well.
    expectErrorLines(run({"verify", work_.file("absent.DAT")}), "absent.DAT");
}

// A folder of content as an author keeps it: objects and scenes in sub-folders, other files beside.
TEST_F(ToolTest, FixWritesFlatEngineReadyCopiesAndReportsEachFile) {
    namespace fs = std::filesystem;
    fs::create_directories(work_.path() / "in/Objects");
    fs::create_directories(work_.path() / "in/Scenes");
    // One layer with a single four-corner polygon, which the report below says is split into
    // triangles.
    LwoWriter quad;
    quad.layer(0).points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}).polygons({{0, 1, 2, 3}});
    const Bytes object = quad.finish();
    work_.write("in/Objects/quad.lwo", object);
    // The scene uses LF line ends and has an item identifier after AddNullObject; the script mixes
    // LF, CR LF and a lone CR, and its last line has no end.
    work_.write("in/Scenes/a.lws", bytesOf("LWSC\n3\nAddNullObject 10000000 ACTFADE 1 2 3\n"));
    work_.write("in/notes.txt", bytesOf("left\nalone"));
    work_.write("in/SCRIPT.TSS", bytesOf("LOAD a.lws 0\nPLAY 0 0 100\r\nWAIT 30\rKILL 0"));
    const std::string in = work_.file("in");
    const std::string out = work_.file("out");

    const RunResult first = run({"fix", in, "-o", out});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // One report line per input in byte order of the relative paths, sub-folders included, while
    // the copies are written flat: out/a.lws, not out/Scenes/a.lws.
    EXPECT_EQ(first.out, in + "/Objects/quad.lwo: triangulated 1 polygon (0 concave)\n" + in +
                             "/SCRIPT.TSS: line ends to CR LF (2 lines)\n" + in +
                             "/Scenes/a.lws: line ends to CR LF, item identifiers removed from 1 line\n" +
                             in + "/notes.txt: unchanged\n");
    EXPECT_EQ(test::readText(work_.path() / "out/a.lws"), "LWSC\r\n3\r\nAddNullObject ACTFADE 1 2 3\r\n");
    EXPECT_EQ(test::readText(work_.path() / "out/notes.txt"), "left\nalone");
    EXPECT_EQ(test::readText(work_.path() / "out/SCRIPT.TSS"),
              "LOAD a.lws 0\r\nPLAY 0 0 100\r\nWAIT 30\r\nKILL 0");
    const std::string fixedObject = test::readText(work_.path() / "out/quad.lwo");
    // Triangulation adds data, so the copy is larger; its bytes are kept to show that the forced
    // rerun writes exactly the same again.
    EXPECT_GT(fixedObject.size(), object.size());

    // Nothing is overwritten without --force; with it, the same bytes come out again.
    const RunResult again = run({"fix", in, "-o", out});
    expectErrorLines(again, "already exists (use --force to overwrite)");
    ASSERT_EQ(run({"fix", in, "-o", out, "--force"}).exitCode, 0);
    EXPECT_EQ(test::readText(work_.path() / "out/quad.lwo"), fixedObject);
}

TEST_F(ToolTest, FixNeverWritesOverAnInputOrTwoInputsIntoOneFile) {
    namespace fs = std::filesystem;
    fs::create_directories(work_.path() / "in/a");
    fs::create_directories(work_.path() / "in/b");
    work_.write("in/a/same.txt", bytesOf("first"));
    work_.write("in/b/same.txt", bytesOf("second"));
    // Both same.txt files would land flat in out, so the whole run is refused before out is even
    // created.
    const RunResult collision = run({"fix", work_.file("in"), "-o", work_.file("out")});
    expectErrorLines(collision, "would both be written as");
    EXPECT_FALSE(fs::exists(work_.path() / "out"));

    // An output equal to the input folder, and one written as in/a/../a that names the folder of
    // the input file; the second shows that .. is resolved before the comparison.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"fix", work_.file("in/a"), "-o", work_.file("in/a"), "--force"},
          std::vector<std::string>{"fix", work_.file("in/a/same.txt"), "-o", work_.file("in/a/../a")}}) {
        expectErrorLines(run(args), "is one of the inputs; fix never overwrites its input");
        EXPECT_EQ(test::readText(work_.path() / "in/a/same.txt"), "first");
    }
}

// Each malformed object gets one line naming it and the reason, and the files after it are still
// written; a FORM size too small for its own type (a writer that never filled it in) is one of them.
TEST_F(ToolTest, FixReportsEachMalformedObjectAndStillWritesTheOthers) {
    LwoWriter broken;
    // Corners 1 and 2 refer to points that do not exist in a layer with one point.
    broken.layer(0).points({{0, 0, 0}}).polygons({{0, 1, 2}});
    work_.write("broken.lwo", broken.finish());
    std::vector<std::string> args{"fix", work_.file("broken.lwo")};
    std::string expectedErr = "ostrel-tool: " + work_.file("broken.lwo") +
                              ": not fixed: a polygon has a corner beyond its layer's points\n";
    for (std::uint8_t size = 0; size < 4; ++size) {
        const std::string name = "size" + std::to_string(size) + ".lwo";
        // A FORM header whose big-endian size, 0 to 3, cannot cover even the four-byte LWO2 type
        // that follows it.
        work_.write(name, Bytes{'F', 'O', 'R', 'M', 0, 0, 0, size, 'L', 'W', 'O', '2'});
        args.push_back(work_.file(name));
        expectedErr += "ostrel-tool: " + work_.file(name) + ": not fixed: its FORM size " +
                       std::to_string(size) + " is too small to hold even the LWO2 type\n";
    }
    work_.write("other.txt", bytesOf("x"));
    // The plain file after the malformed objects shows that processing continues past them.
    args.insert(args.end(), {work_.file("other.txt"), "-o", work_.file("out")});

    const RunResult result = run(args);
    EXPECT_EQ(result.exitCode, 1);
    // Exactly one line per malformed object, in the order the files were given on the command
    // line.
    EXPECT_EQ(result.err, expectedErr);
    EXPECT_EQ(result.out, work_.file("other.txt") + ": unchanged\n");
    EXPECT_EQ(test::readText(work_.path() / "out/other.txt"), "x");
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "out/broken.lwo"));
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "out/size0.lwo"));
}

// --force replaces existing files, but an output that is a folder, a link or a file that may not be
// written is refused before the first file is written, so no output is left half replaced.
TEST_F(ToolTest, FixForceRefusesOutputsItCannotReplaceBeforeWritingAny) {
    namespace fs = std::filesystem;
    fs::create_directories(work_.path() / "in");
    work_.write("in/a.txt", bytesOf("new a"));
    work_.write("in/b.txt", bytesOf("new b"));
    work_.write("elsewhere.txt", bytesOf("kept"));
    // a.txt is reset to "old a" each round and must stay that way, showing nothing was written
    // before b.txt was refused.
    const fs::path b = work_.path() / "out/b.txt";
    const struct {
        const char* kind;
        std::function<void()> make;
        std::string message;
    } cases[] = {
        {"folder", [&] { fs::create_directories(b); }, b.string() + " is a folder; fix replaces only files"},
        {"link", [&] { fs::create_symlink(work_.path() / "elsewhere.txt", b); },
         b.string() + " is a symbolic link; fix does not write through it"},
        // Opening a pipe with no reader to write it would wait for ever.
        {"pipe", [&] { ASSERT_EQ(::mkfifo(b.c_str(), 0644), 0); },
         b.string() + " is not a regular file; fix replaces only files"},
        {"unwritable",
         [&] {
             work_.write("out/b.txt", bytesOf("old b"));
             // Read-only for every user; this alone does not stop the super-user, so the immutable
             // flag is added below.
             fs::permissions(b, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "cannot overwrite " + b.string() + ": "},
    };
    for (const auto& c : cases) {
        fs::remove_all(work_.path() / "out");
        fs::create_directories(work_.path() / "out");
        work_.write("out/a.txt", bytesOf("old a"));
        c.make();
        // The super-user writes whatever the mode says; an immutable file stops it too.
        std::optional<ImmutableFile> immutable;
        // symlink_status keeps the link case from being followed to elsewhere.txt; the immutable
        // flag is needed only when running as root, and it is cleared when immutable goes out of
        // scope at the end of the round.
        if (fs::is_regular_file(fs::symlink_status(b)) && ::geteuid() == 0)
            immutable.emplace(b);
        // If b.txt can still be written, for example because the flag could not be set, the case
        // cannot show a refusal, so it is reported instead of run.
        if (fs::is_regular_file(fs::symlink_status(b)) && ::access(b.c_str(), W_OK) == 0) {
            ADD_FAILURE() << "could not make a file this test may not write";
            continue;
        }
        const RunResult result = run({"fix", work_.file("in"), "-o", work_.file("out"), "--force"});
        EXPECT_EQ(result.exitCode, 1) << c.kind;
        // For the unwritable case the message continues with the system's reason after the colon,
        // which is not checked.
        EXPECT_EQ(result.err.rfind("ostrel-tool: " + c.message, 0), 0u) << c.kind << ": " << result.err;
        EXPECT_EQ(result.out, "") << c.kind;
        EXPECT_EQ(test::readText(work_.path() / "out/a.txt"), "old a") << c.kind;
    }
    // The link case must not have written through the link to its target.
    EXPECT_EQ(test::readText(work_.path() / "elsewhere.txt"), "kept");
}

// Whatever writes files refuses, with --force too, an output that is a FIFO (opening it to write
// would wait for a reader for ever) or a link, and does so before its first file is written: the
// outputs judged earlier are left as they were. The refusal comes before any drawing or mixing, so
// render and mix need no content here.
TEST_F(ToolTest, ForceRefusesAnOutputThatIsNoRegularFileBeforeWritingAny) {
    namespace fs = std::filesystem;
    fs::create_directories(work_.path() / "in");
    work_.write("in/a.txt", bytesOf("new a"));
    work_.write("in/b.txt", bytesOf("new b"));
    work_.write("two.DAT",
                test::pack({member("a.txt", bytesOf("new a")), member("b.txt", bytesOf("new b"))}));
    work_.write("elsewhere.txt", bytesOf("kept"));
    const std::string out = work_.file("out");
    // With --at 1,2 the outputs are f0.png and f1.png, so the second is blocked and the first must
    // stay; new writes its other files before mus_show.it; the inputs named "nothing" do not
    // exist, since the refusal comes first.
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string blocked;             // the output made into something that is no regular file
        std::vector<std::string> before; // outputs that come first, which must stay untouched
    } cases[] = {
        {"new", {"new", out, "--force"}, "mus_show.it", {"SCRIPT.TSS", "SHOW.LWS", "box.lwo"}},
        {"extract", {"extract", work_.file("two.DAT"), out, "--force"}, "b.txt", {"a.txt"}},
        {"pack", {"pack", work_.file("in"), "-o", out + "/o.DAT", "--force"}, "o.DAT", {}},
        {"fix", {"fix", work_.file("in"), "-o", out, "--force"}, "b.txt", {"a.txt"}},
        {"render",
         {"render", work_.file("nothing"), "S.LWS", "--at", "1,2", "-o", out + "/f%d.png", "--force"},
         "f1.png",
         {"f0.png"}},
        {"mix",
         {"mix", work_.file("nothing"), "M.IT", "--seconds", "1", "-o", out + "/o.wav", "--force"},
         "o.wav",
         {}},
    };
    // Each output is made into either a FIFO or a link to elsewhere.txt, and the reason fragment
    // joins the subcommand's name in the expected message.
    const struct {
        const char* kind;
        std::function<void(const fs::path&)> make;
        std::string reason;
    } kinds[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         " is not a regular file; "},
        {"link", [&](const fs::path& p) { fs::create_symlink(work_.path() / "elsewhere.txt", p); },
         " is a symbolic link; "},
    };
    for (const auto& c : cases) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(c.what) + " onto a " + kind.kind);
            // out is rebuilt for every pair, so nothing from an earlier run is counted.
            fs::remove_all(out);
            fs::create_directories(out);
            for (const std::string& name : c.before)
                work_.write("out/" + name, bytesOf("old"));
            const fs::path blocked = fs::path(out) / c.blocked;
            kind.make(blocked);
            // A hang is the fault: the time limit turns it into a failure instead of a stuck suite.
            std::vector<std::string> args = {"20", OSTREL_TOOL_PATH};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const RunResult result = test::runTool("timeout", args, scratch_);
            EXPECT_EQ(result.exitCode, 1) << result.err;
            // For example render onto a link expects "<out>/f1.png is a symbolic link; render does
            // not write through it".
            EXPECT_EQ(result.err, "ostrel-tool: " + blocked.string() + kind.reason + c.what +
                                      (kind.kind == std::string("link") ? " does not write through it\n"
                                                                        : " replaces only files\n"));
            EXPECT_EQ(result.out, "");
            for (const std::string& name : c.before)
                EXPECT_EQ(test::readText(fs::path(out) / name), "old") << name;
            std::size_t files = 0;
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out))
                ++files;
            // Only the prepared files and the blocked one may exist: extract leaves a.txt and
            // b.txt, two entries.
            EXPECT_EQ(files, c.before.size() + 1) << "a file was written before the refusal";
        }
    }
    EXPECT_EQ(test::readText(work_.path() / "elsewhere.txt"), "kept");
}

TEST_F(ToolTest, UsageErrorsExitWithTwo) {
    // No subcommand, an unknown one, a missing or extra argument, an option without its value, an
    // option the subcommand does not take, and extract without its target.
    const std::vector<std::vector<std::string>> cases = {
        {},       {"frobnicate"},     {"pack", work_.path().string()}, {"pack", work_.path().string(), "-o"},
        {"list"}, {"list", "a", "b"}, {"verify", "--force", "a"},      {"extract", "a"},
    };
    for (const auto& args : cases) {
        const RunResult result = run(args);
        EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(result.err.rfind("ostrel-tool: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("usage"), std::string::npos) << result.err;
    }
}

TEST_F(ToolTest, EverySubcommandWordsItsUsageErrorsAlikeAndAnswersHelp) {
    // Each subcommand with arguments that are right but for the option added to them.
    const std::vector<std::vector<std::string>> commands = {
        {"new", "d"},
        {"pack", "d", "-o", "f"},
        {"list", "f"},
        {"extract", "f", "d"},
        {"verify", "f"},
        {"fix", "i", "-o", "d"},
        {"check", "f"},
        {"dump-scene", "f", "S.LWS", "--at", "1"},
        {"render", "f", "S.LWS", "--at", "1", "-o", "o.png"},
        {"mix", "f", "M.IT", "--seconds", "1", "-o", "o.wav"},
        {"capture", "f", "-o", "d"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> args = command;
        args.push_back("--bogus");
        const RunResult unknown = run(args);
        EXPECT_EQ(unknown.exitCode, 2);
        EXPECT_EQ(unknown.err.rfind(
                      "ostrel-tool: unknown option '--bogus'; usage: ostrel-tool " + command[0] + " ", 0),
                  0u)
            << unknown.err;
        // An unknown option gives one line: the message, a semicolon, then the subcommand's usage.
        EXPECT_EQ(std::count(unknown.err.begin(), unknown.err.end(), '\n'), 1) << unknown.err;

        // The same arguments with --help instead must exit 0, print the usage on stdout only, and
        // list --help among its options.
        args.back() = "--help";
        const RunResult help = run(args);
        EXPECT_EQ(help.exitCode, 0) << help.err;
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind("usage: ostrel-tool " + command[0] + " ", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("\n  --help "), std::string::npos) << help.out;
    }
}

// After --, words that begin with a dash are operands; the messages show them read as file names.
TEST_F(ToolTest, WhatFollowsADoubleDashIsReadAsAFileNotAnOption) {
    // Run from the build folder, where no file has these names.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"list", "--", "--weird"}, "ostrel-tool: cannot read --weird: No such file or directory\n"},
        {{"verify", "--", "-x"}, "ostrel-tool: cannot read -x: No such file or directory\n"},
        {{"check", "--", "--weird"}, "ostrel-tool: cannot mount --weird\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 1);
        // The engine's own diagnostic of a failed mount may come first.
        EXPECT_TRUE(result.err.ends_with(c.err)) << result.err;
    }
}

// Each case breaks one rule; every one is a usage error with exit code 2 and a single line joining
// the message and the usage with a semicolon.
TEST_F(ToolTest, DumpSceneRefusesAMissingValueOrArgumentAsTheOthersDo) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"dump-scene", "f", "S.LWS", "--at"}, "option --at needs a value"},
        {{"dump-scene", "f", "--at", "1"}, "missing argument"},
        {{"dump-scene", "f", "S.LWS", "T.LWS", "--at", "1"}, "too many arguments"},
        {{"dump-scene", "f", "S.LWS"}, "missing --at T[,T...]"},
        {{"dump-scene", "f", "S.LWS", "--at", "inf"}, "bad value 'inf' for --at"},
        {{"render", "f", "S.LWS", "--at", "nan", "-o", "o.png"}, "bad value 'nan' for --at"},
        {{"dump-scene", "f", "S.LWS", "--at", "1", "--camera", "0"}, "bad value '0' for --camera"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err.rfind("ostrel-tool: " + c.message, 0), 0u) << result.err;
        EXPECT_NE(result.err.find("; usage: ostrel-tool " + c.args[0] + " "), std::string::npos)
            << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

} // namespace
} // namespace ostrel
