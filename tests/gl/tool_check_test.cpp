// ostrel-tool check and check --strict on a small show that plays to its end, and on copies of it that
// each carry one fault a show maker makes: the fault must be named by file and line and fail the check.
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_writer.h"
#include "tests/unit/sound_fixtures.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/tool_runner.h"
#include "textures/image_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// Copies the characters one for one into bytes, with no line-end conversion, so the CR LF or LF
// endings that writeShow builds reach the file exactly as written.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Appends end after every line, the last one included, so a file built here always ends in a line
// end; an empty list gives an empty string, which is why the good scene plus no added lines is the
// good scene unchanged.
std::string joined(const std::vector<std::string>& lines, std::string_view end) {
    std::string text;
    for (const std::string& line : lines)
        text += line + std::string(end);
    return text;
}

// One layer, written with index 0, holding a single triangle over three points and tagged with the
// one surface "Paint"; the passing test's summary expects vertices=3 triangles=1 surfaces=1 from
// it, and the layer fault expects its layers, counted from 1, to be listed as just 1.
std::vector<std::uint8_t> boxObject() {
    lwo::SurfaceDesc paint;
    paint.name = "Paint";
    LwoWriter writer;
    writer.tags({"Paint"})
        .layer(0, "box")
        .points({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}})
        .triangles({{0, 1, 2}})
        .polygonTags({{0, 0}})
        .surface(paint);
    return writer.finish();
}

// An 8 by 8 picture with every channel of every pixel set to 200, stored as a JPEG; it is written
// as tex_loading.jpg, the loading picture that LOADINGSTART looks for in the fault table.
std::vector<std::uint8_t> loadingPicture() {
    RgbaPicture picture;
    picture.width = picture.height = 8;
    picture.rgba.assign(8 * 8 * 4, 200);
    std::vector<std::uint8_t> jpeg;
    writeImageFile(picture, ImageFileType::Jpeg, StoredPixels::Rgb24, jpeg);
    return jpeg;
}

// A keyed object, a light, a camera and a fade: every line as the reader wants it.
std::string goodScene() {
    // The object's only channel runs between two linear keys; the null, light and camera channels
    // each hold one default key, so every motion block has keys in each of its channels.
    const lws::Key start{0.0f, 0.0f, static_cast<std::int32_t>(lws::SpanType::Linear)};
    const lws::Key end{2.0f, 2.0f, static_cast<std::int32_t>(lws::SpanType::Linear)};
    LwsWriter scene;
    scene.objectLayer(1, "Objects/box.lwo").motionHeader("ObjectMotion", 1).channel(0, {start, end});
    scene.nullObject("ACTFADE 0 0 0").motionHeader("ObjectMotion", 1).channel(0, {lws::Key{}});
    scene.light("Sun", 1, {1, 1, 1}, 1.0f).motionHeader("LightMotion", 1).channel(0, {lws::Key{}});
    scene.camera("Cam").motionHeader("CameraMotion", 3).channel(0, {lws::Key{}}).channel(1, {lws::Key{}});
    // The camera's motion header announced 3 channels and the line above gave channels 0 and 1, so
    // this call supplies channel 2 to match that count.
    scene.channel(2, {lws::Key{-8.0f}});
    return scene.text();
}

const std::vector<std::string> kGoodScript = {
    "; a ten-second show", "LOADINGSTART",      "LOAD SHOW.LWS 0", "LOADINGEND",  "LOADMUSIC 0 mus_show.it",
    "RESETTIMER",          "PLAYMUSIC 0 0 0 1", "PLAY 0 0 0 60 1", "STOPMUSIC 0", "KILL 0",
};

// The good show with one fault put in.
struct Fault {
    // Label passed to SCOPED_TRACE, so a failing expectation says which case it came from.
    const char* what = "";
    // Joined with CR LF after the good scene, so the first added line is "SHOW.LWS:+1" in
    // expectations.
    std::vector<std::string> sceneLines{}; // added after the good scene's lines
    // An empty list counts as not given, so a case cannot write an empty script.
    std::vector<std::string> script{};     // replaces the good script when given
    // Names must match the file names writeShow uses exactly, such as "mus_ostrelload.it" or
    // "SHOW.LWS".
    std::vector<std::string> leftOut{};    // files of the good show left out
    // Written before the scene; with "A.lwo" here the check names that file, not SCRIPT.TSS, as
    // the datafile's first.
    std::vector<std::string> boxCopies{};  // more copies of the object, under these names
    // Removes every CR from the whole scene, the good lines as well as the added ones, so no line
    // of it ends in CR LF.
    bool lfOnlyScene = false;
    // Likewise for the script: every CR goes, whether the script is the good one or the case's
    // own.
    bool lfOnlyScript = false;
    // The last added line goes without its CR LF.
    bool openLastLine = false;
    // Runs the check with --strict and then once more without it, expecting the plain run not to
    // print the first expected line.
    bool strict = false;
    // Without --strict the show passes: what the strict check names does not keep it from playing.
    bool plainPasses = false;
    // Lines check must print; "SHOW.LWS:+N" is line N of the added lines.
    std::vector<std::string> expected{};
    // The expected SHOW.LWS lines are all the scene's findings, in the order printed: nothing else
    // is said of its lines. What is known only at a block's end is printed there.
    bool sceneExactly = false;
};

// Google Test builds a fresh fixture, with new temporary directories, for each TEST_F; the
// table-driven tests below reuse one fixture across their cases and clear show_ themselves.
class ToolCheckTest : public ::testing::Test {
  protected:
    // Builds the show in show_ as separate files: objects, picture, tunes, scene and script. The
    // expectations name SCRIPT.TSS, written last, as the datafile's first file when no A.lwo is
    // present, so the order of writing here does not set that order.
    void writeShow(const Fault& fault) {
        const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
            // A file is skipped only when its exact name appears in leftOut; every other file is
            // written.
            if (std::find(fault.leftOut.begin(), fault.leftOut.end(), name) == fault.leftOut.end())
                show_.write(name, bytes);
        };
        write("box.lwo", boxObject());
        for (const std::string& name : fault.boxCopies)
            write(name, boxObject());
        write("tex_loading.jpg", loadingPicture());
        // The loading tune and the show's music are both built from the test song; only
        // mus_show.it is named by the good script, while the fault table expects LOADINGSTART to
        // need mus_ostrelload.it.
        write("mus_ostrelload.it", test::writeMod(test::testSong()));
        write("mus_show.it", test::writeMod(test::testSong(64)));
        // Each added line gets its own CR LF, so the scene still ends in a line end unless
        // openLastLine trims it.
        std::string scene = goodScene() + joined(fault.sceneLines, "\r\n");
        sceneLines_ =
            static_cast<std::size_t>(std::count(scene.begin(), scene.end(), '\n')) - fault.sceneLines.size();
        // Drops the final CR LF that joined put after the last added line; this assumes sceneLines
        // is not empty, or the good scene's own last line end would go instead.
        if (fault.openLastLine)
            scene.resize(scene.size() - 2);
        // std::erase removes every '\r', leaving lone LF endings; it runs after the trim, so an
        // open last line stays open.
        if (fault.lfOnlyScene)
            std::erase(scene, '\r');
        write("SHOW.LWS", bytesOf(scene));
        // The script always ends in CR LF, since joined adds one after its last command too.
        std::string script = joined(fault.script.empty() ? kGoodScript : fault.script, "\r\n");
        if (fault.lfOnlyScript)
            std::erase(script, '\r');
        write("SCRIPT.TSS", bytesOf(script));
    }

    // "SHOW.LWS:+2" becomes the line number of the second added line.
    std::string placed(const std::string& expected) const {
        // Only expectations that start with this mark are rewritten; SCRIPT.TSS lines and already
        // numbered ones come back unchanged.
        const std::string mark = "SHOW.LWS:+";
        if (!expected.starts_with(mark))
            return expected;
        // The colon after the count ends the number: in "SHOW.LWS:+6: the key count..." it is
        // found at index 11, the number read is 6, and with sceneLines_ at 20 the result is
        // "SHOW.LWS:26: the key count...".
        const std::size_t colon = expected.find(':', mark.size());
        const std::size_t added = std::stoul(expected.substr(mark.size(), colon - mark.size()));
        // Uses sceneLines_ from the latest writeShow, so it must be called only after this case's
        // show has been written.
        return "SHOW.LWS:" + std::to_string(sceneLines_ + added) + expected.substr(colon);
    }

    test::RunResult check(bool strict) {
        // The tool is given the show directory itself, and --strict, when asked for, goes after
        // the path.
        std::vector<std::string> args{"check", show_.path().string()};
        if (strict)
            args.emplace_back("--strict");
        // The exit code and the standard output and error come back in RunResult, read below as
        // exitCode, out and err.
        return test::runTool(OSTREL_TOOL_PATH, args, scratch_);
    }

    // The findings on the scene's lines, as "SHOW.LWS:N: ...", in the order given.
    static std::vector<std::string> sceneFindings(const std::vector<std::string>& lines) {
        std::vector<std::string> findings;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(findings), [](const std::string& line) {
            // "SHOW.LWS:" is nine characters, so index 9 is what follows the colon: a digit marks
            // a numbered finding, while the summary "SHOW.LWS: ok ..." has a space there and is
            // left out.
            return line.starts_with("SHOW.LWS:") && line.size() > 9 && std::isdigit(line[9]) != 0;
        });
        return findings;
    }

    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        // std::getline splits on '\n' only, so a CR before it would stay in the line and make the
        // exact comparisons fail; a final line end adds no empty line.
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Holds the show's files; the table-driven tests clear and recreate it between cases.
    test::TempDir show_;
    test::TempDir scratch_;
    // Line count of the good scene, set by writeShow and read by placed.
    std::size_t sceneLines_ = 0;
};

TEST_F(ToolCheckTest, AShowThatPlaysAsWrittenPassesBothChecks) {
    // An empty Fault writes the good show unchanged: every file, the good script and no added
    // scene lines.
    writeShow({});
    for (const bool strict : {false, true}) {
        const test::RunResult result = check(strict);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        // The whole standard output must be this one summary line, the same in both modes, so any
        // finding at all, strict or not, fails the test.
        EXPECT_EQ(result.out, "SHOW.LWS: ok objects=2 vertices=3 triangles=1 surfaces=1 layers=0 cameras=1 "
                              "lights=1 actors=1 caches=0\n")
            << (strict ? "--strict" : "plain");
    }
}

TEST_F(ToolCheckTest, EachFaultIsNamedByFileAndLineAndFailsTheCheck) {
    // Ending shared by the findings after which the script stops: a missing scene, music or
    // camera, or an empty slot.
    const std::string endless = "the player stops the script here";
    // Designated initializers must follow Fault's member order. The numbers in the cases trace
    // simply: -60 read unsigned in 32 bits is 4294967296 - 60 = 4294967236, and a key count of 30
    // over 3 Key lines leaves 27 keys at time 0. Cases that leave strict false expect the plain
    // check alone to catch the fault.
    const Fault faults[] = {
        {.what = "a misspelt music command",
         .script = {"LOADINGSTART", "LOAD SHOW.LWS 0", "LOADINGEND", "LOADMUSIC 0 mus_show.it", "RESETTIMER",
                    "PLAYMUSC 0 0 0 0", "PLAY 0 0 0 60 1"},
         .expected =
             {"SCRIPT.TSS:6: unknown command 'PLAYMUSC' (did you mean 'PLAYMUSIC'?): the player ignores "
              "this line"}},
        {.what = "a misspelt LOAD, and the PLAY of its slot",
         .script = {"LOADINGSTART", "LAOD SHOW.LWS 0", "LOADINGEND", "RESETTIMER", "PLAY 0 0 0 60 1"},
         .expected =
             {"SCRIPT.TSS:2: unknown command 'LAOD' (did you mean 'LOAD'?): the player ignores this line",
              "SCRIPT.TSS:5: scene slot 0 is empty (no earlier LOAD filled it): " + endless}},
        {.what = "a script with LF line ends",
         .lfOnlyScript = true,
         .expected =
             {"SCRIPT.TSS:1: no line ends in CR LF: the player reads the whole file as one line, so at "
              "most its first command runs (run 'ostrel-tool fix' on it; the lines below are checked as "
              "if it had)"}},
        {.what = "a scene that is not there",
         .script = {"LOADINGSTART", "LOAD SHOW.LWS 0", "LOAD SHOW2.LWS 1", "LOADINGEND"},
         .expected = {"SCRIPT.TSS:3: the scene 'SHOW2.LWS' is not in the datafile: " + endless}},
        {.what = "music that is not there",
         .script = {"LOADMUSIC 0 mus_gone.it", "PLAYMUSIC 0 0 0 1"},
         .expected = {"SCRIPT.TSS:1: the music 'mus_gone.it' is not in the datafile: " + endless}},
        {.what = "a loading screen without its tune",
         .leftOut = {"mus_ostrelload.it"},
         .expected =
             {"SCRIPT.TSS:2: LOADINGSTART plays the loading tune mus_ostrelload.it, which is not in the "
              "datafile: " +
              endless}},
        {.what = "a loading screen without its picture",
         .leftOut = {"tex_loading.jpg"},
         .expected =
             {"SCRIPT.TSS:2: LOADINGSTART shows the loading picture tex_loading.jpg, which is not in the "
              "datafile: the loading screen stays black"}},
        {.what = "a camera the scene does not have",
         .script = {"LOAD SHOW.LWS 0", "LOADINGEND", "RESETTIMER", "PLAY 0 0 0 60 2"},
         .expected = {"SCRIPT.TSS:4: camera 2: SHOW.LWS has only camera 1: " + endless}},
        {.what = "a PLAY that the clock has passed after the loading screen",
         .script = {"LOADINGSTART", "LOAD SHOW.LWS 0", "LOADINGEND", "PLAY 0 0 0 60 1"},
         .expected =
             {"SCRIPT.TSS:4: the window ends at clock 60, but after LOADINGEND on line 3 the clock is at "
              "150 or more: nothing is drawn (RESETTIMER sets it to 0)"}},
        {.what = "a PLAY without its camera",
         .script = {"LOAD SHOW.LWS 0", "LOADINGEND", "RESETTIMER", "PLAY 0 0 0 60"},
         .expected = {"SCRIPT.TSS:4: PLAY takes SLOT START FROM TO CAMERA, this line gives 4 of them: the "
                      "missing numbers count as 0",
                      "SCRIPT.TSS:4: camera 0: SHOW.LWS has only camera 1: " + endless}},
        {.what = "a number the player misreads",
         .script = {"LOAD SHOW.LWS 0", "LOADINGEND", "RESETTIMER", "PLAY 0 0 0 60.5 1"},
         .expected = {"SCRIPT.TSS:4: '60.5' is not a whole number: the player reads 60 here, and no argument "
                      "after it",
                      "SCRIPT.TSS:4: camera 0: SHOW.LWS has only camera 1: " + endless}},
        {.what = "a time written negative",
         .script = {"LOAD SHOW.LWS 0", "LOADINGEND", "RESETTIMER", "PLAY 0 0 0 -60 1"},
         .expected = {"SCRIPT.TSS:4: the time -60 is negative: the player reads it as 4294967236"}},
        {.what = "a scene with LF line ends",
         .lfOnlyScene = true,
         .strict = true,
         .expected =
             {"SHOW.LWS:1: no line ends in CR LF: the reader sees no line and loads an empty scene (run "
              "'ostrel-tool fix' on it; the lines below are checked as if it had)",
              "SCRIPT.TSS:8: SHOW.LWS has no camera: " + endless}},
        {.what = "a misspelt envelope block",
         .sceneLines = {"AddNullObject Marker", "ObjectMotion", "NumChannels 1", "Channel 0", "{ Envelop",
                        "1", "Key 0 0 0 0 0 0 0 0 0", "}"},
         .strict = true,
         .expected = {"SHOW.LWS:+5: '{ Envelop' does not open an envelope (did you mean '{ Envelope'?): the "
                      "reader reads no key count and no key of this channel from the block"}},
        {.what = "a key count of 30 over three keys",
         .sceneLines = {"AddNullObject Marker", "ObjectMotion", "NumChannels 1", "Channel 0", "{ Envelope",
                        "30", "Key 0 0 3", "Key 1 1 3", "Key 2 2 3", "}"},
         .strict = true,
         .expected =
             {"SHOW.LWS:+6: the key count is 30, but 3 Key lines follow: the 27 keys the lines do not give "
              "sit at time 0 with value 0"}},
        {.what = "a key count beyond what the file could hold, which the reader refuses",
         .sceneLines = {"AddNullObject Marker", "ObjectMotion", "NumChannels 1", "Channel 0", "{ Envelope",
                        "999999999", "Key 0 0 3", "}"},
         .expected =
             {"SHOW.LWS:+6: the key count 999999999 is more than the keys the file's text could give: "
              "the reader refuses it, and the scene does not load",
              "SCRIPT.TSS:3: SHOW.LWS does not load (its lines above say why): " + endless},
         .sceneExactly = true},
        {.what = "a blank line where the key count belongs, which the reader takes for a count of 0",
         .sceneLines = {"AddNullObject Marker", "ObjectMotion", "NumChannels 1", "Channel 0", "{ Envelope",
                        "  ", "1", "Key 0 0 3", "}"},
         .strict = true,
         .expected =
             {"SHOW.LWS:+6: the line after '{ Envelope' must hold the key count: the reader reads no "
              "key of this envelope from a blank line",
              "SHOW.LWS:+7: the reader does not read '1' lines",
              "SHOW.LWS:+6: the key count is 0, but one Key line follows: the reader ignores the last 1"},
         .sceneExactly = true},
        {.what = "a key count with more after it, of which the reader takes the number",
         .sceneLines = {"AddNullObject Marker", "ObjectMotion", "NumChannels 1", "Channel 0", "{ Envelope",
                        "2,", "Key 0 0 3", "Key 1 1 3", "}"},
         .strict = true,
         .expected = {"SHOW.LWS:+6: the key count line holds more than the count: the reader reads only 2"},
         .sceneExactly = true},
        {.what = "a last line without its CR LF, which the reader never reads",
         .sceneLines = {"AddNullObject Marker", "ObjectMotion", "NumChannels 1", "Channel 0", "{ Envelope",
                        "1", "Key 0 0 3", "}", "Key 1"},
         .openLastLine = true,
         .strict = true,
         .expected = {"SHOW.LWS:+9: the last line does not end in CR LF: the reader does not read it"},
         .sceneExactly = true},
        {.what = "an oscillator with a blank line among its eight, which the reader makes nothing of",
         .sceneLines = {"AddNullObject Marker", "ObjectMotion", "NumChannels 1", "Channel 0", "{ Envelope",
                        "1", "Key 0 0 3", "\"LW_Oscillator\"", "0", "1", "", "0", "0", "0", "0", "0", "10",
                        "}"},
         .strict = true,
         .expected =
             {"SHOW.LWS:+8: an oscillator needs the eight lines after it to hold one number each: the "
              "reader makes no oscillator of it"}},
        {.what = "a misspelt NumChannels",
         .sceneLines = {"AddNullObject Marker", "ObjectMotion", "NumChanels 9"},
         .strict = true,
         .expected = {"SHOW.LWS:+3: unknown keyword 'NumChanels' (did you mean 'NumChannels'?): the reader "
                      "ignores this line"}},
        {.what = "fewer channels than NumChannels",
         .sceneLines = {"AddNullObject Marker", "ObjectMotion", "NumChannels 9", "Channel 0", "{ Envelope",
                        "1", "Key 0 0 3", "}"},
         .strict = true,
         .expected = {"SHOW.LWS:+3: NumChannels 9, but one Channel line follows"}},
        {.what = "a letter for a number in a key",
         .sceneLines = {"AddNullObject Marker", "ObjectMotion", "NumChannels 1", "Channel 0", "{ Envelope",
                        "1", "Key 1 O 3", "}"},
         .strict = true,
         .expected = {"SHOW.LWS:+7: 'O' (TIME) is not a number: the reader misreads the line from there on"}},
        {.what = "an envelope block without its '}'",
         .sceneLines = {"AddNullObject Marker", "ObjectMotion", "NumChannels 2", "Channel 0", "{ Envelope",
                        "1", "Key 1 0 3", "Channel 1", "{ Envelope", "1", "Key 1 0 3", "}"},
         .strict = true,
         .expected = {"SHOW.LWS:+5: the block opened here has no '}'"}},
        {.what = "a fade with two of its three colours",
         .sceneLines = {"AddNullObject ACTFADE 0 0"},
         .strict = true,
         .expected = {"SHOW.LWS:+1: ACTFADE takes R G B, this line gives 2: the missing colours stay 0"}},
        {.what = "an actor keyword in the wrong case",
         .sceneLines = {"AddNullObject ActFade 0 0 0"},
         .strict = true,
         .expected =
             {"SHOW.LWS:+1: 'ActFade' is not an actor keyword (keywords are upper case: 'ACTFADE'): the "
              "null carries no actor"}},
        {.what = "a module actor whose file is not there",
         .sceneLines = {"AddNullObject ACTMOD mus_gone.it 0 0 0"},
         .expected = {"SHOW.LWS:+1: the ACTMOD module 'mus_gone.it' is not in the datafile: the actor stays "
                      "silent"}},
        {.what = "an object layer the object does not have",
         .sceneLines = {"LoadObjectLayer 2 box.lwo"},
         .expected =
             {"SHOW.LWS:+1: 'box.lwo' has no layer 2 (its layers, counted from 1: 1): the scene does not "
              "load"}},
        {.what = "an object path ending in a blank, which names the datafile's first file",
         .sceneLines = {"LoadObjectLayer 1 Objects/box.lwo "},
         .expected =
             {"SHOW.LWS:+1: LoadObjectLayer names no file: the reader takes the first file of the datafile, "
              "'SCRIPT.TSS', and the scene does not load",
              "SCRIPT.TSS:3: SHOW.LWS does not load (its lines above say why): " + endless}},
        {.what = "an object path ending in a blank, when the datafile's first file is an object that loads",
         .sceneLines = {"LoadObjectLayer 1 Objects/box.lwo "},
         .boxCopies = {"A.lwo"},
         .strict = true,
         .plainPasses = true,
         .expected =
             {"SHOW.LWS:+1: LoadObjectLayer names no file: the reader takes the first file of the datafile, "
              "'A.lwo'"}},
        {.what = "an object layer without its layer number",
         .sceneLines = {"LoadObjectLayer box.lwo"},
         .expected =
             {"SHOW.LWS:+1: LoadObjectLayer takes the layer number before the file (LoadObjectLayer 1 "
              "PATH): without it the reader asks for layer 0, which no object has, and the scene does "
              "not load",
              "SCRIPT.TSS:3: SHOW.LWS does not load (its lines above say why): " + endless}},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // Removing and recreating the directory keeps files from an earlier case, such as A.lwo,
        // out of the next one; leftOut relies on this, since writeShow never deletes anything.
        std::filesystem::remove_all(show_.path());
        std::filesystem::create_directories(show_.path());
        writeShow(fault);
        const test::RunResult result = check(fault.strict);
        // Every case, strict or not, must fail with exit code 1.
        EXPECT_EQ(result.exitCode, 1) << result.out;
        const std::vector<std::string> lines = linesOf(result.out);
        // Each expected line must appear verbatim somewhere in the output; other lines and their
        // order are not checked here.
        for (const std::string& expected : fault.expected)
            EXPECT_NE(std::find(lines.begin(), lines.end(), placed(expected)), lines.end())
                << "missing: " << placed(expected) << "\nin:\n"
                << result.out;
        // Here the scene's numbered findings must be exactly the expected SHOW.LWS lines, in
        // order: in the blank-count case +6, +7 and then +6 again, since the key count mismatch is
        // known only at the block's '}'. Script findings are not compared.
        if (fault.sceneExactly) {
            std::vector<std::string> expectedScene;
            for (const std::string& expected : fault.expected)
                if (expected.starts_with("SHOW.LWS:"))
                    expectedScene.push_back(placed(expected));
            EXPECT_EQ(sceneFindings(lines), expectedScene) << result.out;
        }
        // The first expected line is the one only --strict may print, so the plain run must leave
        // it out; the plain exit code is checked only when plainPasses holds.
        if (fault.strict) {
            const test::RunResult plain = check(false);
            EXPECT_EQ(plain.out.find(placed(fault.expected.front())), std::string::npos)
                << "only --strict reports what the reader passes over";
            if (fault.plainPasses) {
                // In the A.lwo case the file the reader takes loads, so without --strict nothing
                // stops the show and the exit code must be 0.
                EXPECT_EQ(plain.exitCode, 0) << plain.out;
            }
        }
    }
}

// A scene of many faulty lines of one kind gets a few lines and a count, not a line for each: a
// hostile file would otherwise flood the output and the memory that held it.
TEST_F(ToolCheckTest, RepeatsOfOneKindOfFindingAreFoldedAfterTheFirstFew) {
    // The added lines are 12 stray '}' at +1 to +12, three "Bogus 1" at +13 to +15, and 52
    // distinct unknown keywords, Unread0 to Unread51, at +16 to +67.
    Fault fault;
    fault.sceneLines.assign(12, "}");
    fault.sceneLines.insert(fault.sceneLines.end(), 3, "Bogus 1");
    for (int i = 0; i < 52; ++i)
        fault.sceneLines.push_back("Unread" + std::to_string(i) + " 1");
    writeShow(fault);
    const test::RunResult result = check(true);
    EXPECT_EQ(result.exitCode, 1) << result.out;
    const std::vector<std::string> lines = linesOf(result.out);
    // Counts output lines that contain the text anywhere, not only those that start with it.
    const auto linesWith = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // Of the 12 stray '}', five are printed and the fold at +1 counts the other 7: 5 + 7 = 12.
    EXPECT_EQ(linesWith("'}' without a '{' before it"), 5) << result.out;
    // Each unknown keyword once, as many different ones as the output can bear.
    EXPECT_EQ(linesWith("the reader does not read 'Bogus' lines"), 1) << result.out;
    // Unknown keywords are one kind: 55 lines in all, 3 Bogus and 52 Unread, give 50 printed
    // findings, Bogus once and 49 Unread names, and the fold at +13 counts the 5 left, 2 Bogus and
    // 3 Unread.
    EXPECT_EQ(linesWith("the reader does not read '"), 50) << result.out;
    // The rest counted, at the line of the first of their kind.
    const std::vector<std::string> folds = {placed("SHOW.LWS:+1: and 7 more lines like it"),
                                            placed("SHOW.LWS:+13: and 5 more lines like it")};
    std::vector<std::string> seen;
    // The folds must be the only lines with " more line" and must come in this order, the '}' fold
    // before the unknown-keyword fold.
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(seen),
                 [](const std::string& line) { return line.find(" more line") != std::string::npos; });
    EXPECT_EQ(seen, folds) << result.out;
}

// Lines the player and its readers take in full, though a stricter eye would frown at them: check
// --strict must not call them misread.
TEST_F(ToolCheckTest, LinesThePlayerReadsInFullPassTheStrictCheck) {
    // 3000000000 is above 2147483647, the largest signed 32-bit number, yet under 4294967295, so
    // an unsigned 32-bit read keeps it as written; the oscillator case puts "1," and "0.5 ;
    // amplitude" on its number lines, text after a number that the reader's scan stops before.
    const Fault cases[] = {
        {.what = "a time past the largest signed number, which the player reads unsigned, as written",
         .script = {"LOADINGSTART", "LOAD SHOW.LWS 0", "LOADINGEND", "RESETTIMER",
                    "PLAY 0 0 0 3000000000 1"}},
        {.what = "oscillator numbers with more after them, which the reader's scan leaves",
         .sceneLines = {"AddNullObject Marker", "ObjectMotion", "NumChannels 1", "Channel 0", "{ Envelope",
                        "1", "Key 0 0 3", "\"LW_Oscillator\"", "0", "1,", "0.5 ; amplitude", "0", "0", "0",
                        "0", "10", "}"}},
    };
    for (const Fault& fault : cases) {
        SCOPED_TRACE(fault.what);
        // Same clean start per case as in the fault table, so no file from the previous case
        // remains.
        std::filesystem::remove_all(show_.path());
        std::filesystem::create_directories(show_.path());
        writeShow(fault);
        // Only the --strict check runs here; both a zero exit code and an output free of findings
        // are required.
        const test::RunResult result = check(true);
        EXPECT_EQ(result.exitCode, 0) << result.out;
        const std::vector<std::string> lines = linesOf(result.out);
        // Every output line must be the scene summary, so a finding of any kind, even one that
        // leaves the exit code at 0, fails the case.
        EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("SHOW.LWS: ok ");
        })) << result.out;
    }
}

} // namespace
} // namespace ostrel
