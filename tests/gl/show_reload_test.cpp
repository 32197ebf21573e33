// The reload's last-good rule on a real folder mount in an offscreen context (objects reserve display
// lists as they load): a changed file that serves replaces what the VFS holds; one that does not, or
// that was deleted, leaves the last good bytes in place and a reason; the next good save is taken.
#include "runtime/show_reload.h"

#include "actors/actor_factory.h"
#include "datafile/vfs.h"
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_reader.h"
#include "lightwave/lws_writer.h"
#include "platform/offscreen_context.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"
#include "textures/image_writer.h"

#include "tests/unit/plate_object.h"
#include "tests/unit/sound_fixtures.h"
#include "tests/unit/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ostrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

Bytes sceneOf(const char* object, int layer = 1) {
    LwsWriter scene;
    scene.objectLayer(layer, std::string("Objects/") + object);
    scene.camera("Camera").motionHeader("CameraMotion", 6).channel(2, {lws::Key{-5.0f}});
    return scene.bytes();
}

Bytes png(std::uint8_t red) {
    RgbaPicture picture{2, 2, Bytes(16, 255)};
    picture.rgba[0] = red;
    Bytes file;
    EXPECT_TRUE(writeImageFile(picture, ImageFileType::Png, StoredPixels::Rgb24, file));
    return file;
}

// A triangle in each of two layers.
Bytes twoLayerObject() {
    lwo::SurfaceDesc paint;
    paint.name = "Paint";
    paint.values = {{"DIFF", 1.0f, 0}};
    LwoWriter writer;
    writer.tags({"Paint"});
    for (std::uint16_t layer = 0; layer < 2; ++layer)
        writer.layer(layer)
            .points({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}})
            .triangles({{0, 1, 2}})
            .polygonTags({{0, 0}});
    writer.surface(paint);
    return writer.finish();
}

Bytes truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The script as mounted: it plays the red scene's camera.
constexpr std::string_view kScript = "LOAD scene_red.lws 0\r\nRESETTIMER\r\nPLAY 0 0 0 30 1\r\n";

// A scene whose object loads but that has no camera.
Bytes cameralessScene() {
    LwsWriter scene;
    scene.objectLayer(1, "Objects/red.lwo");
    return scene.bytes();
}

Bytes withoutCr(Bytes bytes) {
    std::erase(bytes, '\r');
    return bytes;
}

struct ShowReloadTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(gl.create(64, 48));
        dir.write("red.lwo", test::plateObject({1, 0, 0}));
        dir.write("scene_red.lws", sceneOf("red.lwo"));
        dir.write("tex.png", png(0));
        dir.write("later.png", png(0)); // opened by nothing yet
        dir.write("tune.mod", test::writeMod(test::testSong(16)));
        dir.write("SCRIPT.TSS", text(kScript));
        ASSERT_TRUE(vfs.Mount(SourceKind::Directory, dir.path().string()));
        std::string problem;
        ASSERT_TRUE(reload.watch(dir.path().string(), problem)) << problem;
        vfs.recordUses(&reload.uses());
        // What the show opens: the scene as LOAD loads it, the image and the script outside a scene.
        Scene scene;
        scene.attach(parts.services);
        {
            const FileUseRecord::SceneScope scope(&reload.uses(), "scene_red.lws");
            ASSERT_TRUE(LwsReader::Load(vfs, "scene_red.lws", scene, CreateActor));
        }
        scene.destroy();
        vfs.Find("tex.png");
        vfs.Find("tune.mod");
        vfs.Find("SCRIPT.TSS");
    }
    void TearDown() override { parts.textureCache.release(); }

    Bytes served(const std::string& name) const {
        const VfsFile* file = vfs.Find(name);
        return file == nullptr ? Bytes{} : Bytes(file->bytes().begin(), file->bytes().end());
    }

    // What the watch hands over once the folder has been quiet for its time: the first poll reads
    // the events, the second comes after the quiet time.
    bool pollSettled() {
        reload.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return reload.poll();
    }

    OffscreenContext gl;
    test::TempDir dir;
    VFS vfs;
    SceneServiceParts parts;
    ShowReload reload;
};

TEST_F(ShowReloadTest, TheShowsFilesAreRecordedWithTheScenesThatOpenedThem) {
    EXPECT_EQ(reload.uses().scenesUsing("red.lwo"), std::vector<std::string>{"scene_red.lws"});
    EXPECT_EQ(reload.uses().scenesUsing("scene_red.lws"), std::vector<std::string>{"scene_red.lws"});
    EXPECT_TRUE(reload.uses().uses("tex.png"));
    EXPECT_TRUE(reload.uses().scenesUsing("tex.png").empty());
    EXPECT_FALSE(reload.uses().uses("notes.txt"));
    // Only the datafile's files can ever be opened: other saves are not kept in mind for later.
    EXPECT_TRUE(reload.uses().mayOpen("later.png"));
    EXPECT_FALSE(reload.uses().mayOpen("notes.txt"));
}

struct Save {
    const char* what;
    const char* file;
    std::optional<Bytes> bytes; // none: deleted
    const char* refusal;        // the reason's start; null when the save is taken
};

TEST_F(ShowReloadTest, ABrokenSaveKeepsTheLastGoodBytesUntilAGoodOneComes) {
    const Bytes green = test::plateObject({0, 1, 0});
    const Save saves[] = {
        {"a recoloured object", "red.lwo", green, nullptr},
        {"a truncated object", "red.lwo", truncated(green, 40), "scene_red.lws does not load with it"},
        {"a deleted object", "red.lwo", std::nullopt, "deleted"},
        {"the object fixed", "red.lwo", test::plateObject({0, 0, 1}), nullptr},
        {"a scene that is no scene", "scene_red.lws", text("not a scene\r\n"), "scene_red.lws does not load"},
        {"a scene naming a missing object", "scene_red.lws", sceneOf("gone.lwo"),
         "scene_red.lws does not load"},
        {"the scene fixed", "scene_red.lws", sceneOf("red.lwo"), nullptr},
        {"an image that is no image", "tex.png", text("garbage"), "the image cannot be decoded"},
        {"the image redrawn", "tex.png", png(200), nullptr},
        {"a module that is no module", "tune.mod", text("garbage"), "the module cannot be played"},
        {"the module rewritten", "tune.mod", test::writeMod(test::testSong(32)), nullptr},
        // Saves with which the run of the script would end, and with it the preview.
        {"a scene saved with LF line ends", "scene_red.lws", withoutCr(sceneOf("red.lwo")),
         "no line ends in CR LF: the reader sees no line and loads an empty scene"},
        {"a scene without the camera the script plays", "scene_red.lws", cameralessScene(),
         "SCRIPT.TSS line 3: scene_red.lws has no camera: the player stops the script here"},
        {"the scene saved as it was", "scene_red.lws", sceneOf("red.lwo"), nullptr},
        {"a script loading a missing scene", "SCRIPT.TSS", text("LOAD gone.lws 0\r\n"),
         "line 1: the scene 'gone.lws' is not in the datafile: the player stops the script here"},
        {"a missing scene after a comment and a blank line", "SCRIPT.TSS",
         text("; title\r\n\r\nLOAD gone.lws 0\r\n"), "line 3: the scene 'gone.lws' is not in the datafile"},
        {"a misspelt LOAD", "SCRIPT.TSS", text("LAOD scene_red.lws 0\r\nRESETTIMER\r\nPLAY 0 0 0 30 1\r\n"),
         "line 3: scene slot 0 is empty (no earlier LOAD filled it): the player stops the script here"},
        {"a camera the scene does not have", "SCRIPT.TSS",
         text("LOAD scene_red.lws 0\r\nRESETTIMER\r\nPLAY 0 0 0 30 2\r\n"),
         "line 3: camera 2: scene_red.lws has only camera 1: the player stops the script here"},
        {"a script without a line", "SCRIPT.TSS", Bytes{}, "holds no command: the player shows nothing"},
        {"a script saved with LF line ends", "SCRIPT.TSS", text("LOAD scene_red.lws 0\nRESETTIMER\n"),
         "line 1: no line ends in CR LF"},
        {"a script with one line ending in LF alone", "SCRIPT.TSS",
         text("LOAD scene_red.lws 0\nRESETTIMER\r\nPLAY 0 0 0 30 1\r\n"),
         "line 1: this line does not end in CR LF: the player reads it and the next line as one"},
        {"a last line ending in CR alone, which the player reads as it reads the others", "SCRIPT.TSS",
         text("LOAD scene_red.lws 0\r\nRESETTIMER\r\nPLAY 0 0 0 30 1\r"), nullptr},
        {"the script changed", "SCRIPT.TSS",
         text("LOAD scene_red.lws 3\r\nRESETTIMER\r\nPLAY 3 0 0 30 1\r\n"), nullptr},
    };
    for (const Save& save : saves) {
        const Bytes before = served(save.file);
        if (save.bytes)
            dir.write(save.file, *save.bytes);
        else
            std::filesystem::remove(dir.path() / save.file);
        reload.changed({save.file});
        const bool imagesReplaced = reload.apply(vfs, parts.services);

        const std::string problem = reload.problem();
        if (save.refusal == nullptr) {
            EXPECT_EQ(served(save.file), *save.bytes) << save.what;
            EXPECT_EQ(problem.find(save.file), std::string::npos) << save.what << ": " << problem;
        } else {
            EXPECT_EQ(served(save.file), before) << save.what << ": the last good bytes stay";
            EXPECT_EQ(problem.rfind(std::string(save.file) + ": " + save.refusal, 0), 0u)
                << save.what << ": " << problem;
        }
        EXPECT_EQ(imagesReplaced, save.refusal == nullptr && std::string(save.file) == "tex.png")
            << save.what;
    }
    EXPECT_EQ(reload.problem(), "") << "every file serves again";
}

// A show whose run already ends early still takes saves that do not end it sooner: a mended
// object need not wait for the script's fault further down.
TEST_F(ShowReloadTest, ASaveIsRefusedOnlyForEndingTheRunSoonerThanTheLastGoodVersion) {
    const std::string stopsAtThree = "LOAD scene_red.lws 0\r\nRESETTIMER\r\nPLAY 0 0 0 30 2\r\n";
    Bytes script = text(stopsAtThree);
    ASSERT_TRUE(vfs.replaceBytes("SCRIPT.TSS", script)); // as the folder was mounted

    dir.write("red.lwo", test::plateObject({0, 1, 0}));
    reload.changed({"red.lwo"});
    reload.apply(vfs, parts.services);
    EXPECT_EQ(reload.problem(), "");
    EXPECT_EQ(served("red.lwo"), test::plateObject({0, 1, 0}));

    dir.write("SCRIPT.TSS", text("; the same stop, a line later\r\n" + stopsAtThree));
    reload.changed({"SCRIPT.TSS"});
    reload.apply(vfs, parts.services);
    EXPECT_EQ(reload.problem(), "");

    dir.write("SCRIPT.TSS", text("LOAD scene_red.lws 0\r\nPLAY 1 0 0 30 1\r\n"));
    reload.changed({"SCRIPT.TSS"});
    reload.apply(vfs, parts.services);
    EXPECT_EQ(reload.problem().rfind("SCRIPT.TSS: line 2: scene slot 1 is empty", 0), 0u) << reload.problem();
}

TEST_F(ShowReloadTest, FilesSavedTogetherAreTakenTogetherWhateverTheirOrder) {
    // A second layer for the object and a scene that places it: the scene is tried first and loads
    // only with the object saved beside it.
    dir.write("scene_red.lws", sceneOf("red.lwo", 2));
    dir.write("red.lwo", twoLayerObject());
    reload.changed({"scene_red.lws", "red.lwo"});
    reload.apply(vfs, parts.services);

    EXPECT_EQ(reload.problem(), "");
    EXPECT_EQ(served("scene_red.lws"), sceneOf("red.lwo", 2));
    EXPECT_EQ(served("red.lwo"), twoLayerObject());
}

TEST_F(ShowReloadTest, AFileSavedBeforeTheShowFirstOpensItIsReloadedOnceItDoes) {
    dir.write("later.png", png(200));
    EXPECT_FALSE(pollSettled()) << "the show has not opened the file yet";
    vfs.Find("later.png"); // as a later LOADINGEND does, with the bytes of the mount
    EXPECT_TRUE(reload.poll());
    reload.apply(vfs, parts.services);
    EXPECT_EQ(served("later.png"), png(200));
    EXPECT_FALSE(reload.poll()) << "asked for once";
}

TEST_F(ShowReloadTest, AFileReplacedByWhatIsNoFileIsRefusedWithoutBeingRead) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        void (*replace)(const fs::path& file);
        const char* refusal;
    } cases[] = {
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "red.lwo: is no regular file"},
        {"a link to a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
         "red.lwo: is no regular file"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, "red.lwo: is a folder"},
    };
    const Bytes before = served("red.lwo");
    for (const auto& c : cases) {
        const fs::path file = dir.path() / "red.lwo";
        fs::remove_all(file);
        c.replace(file);
        reload.changed({"red.lwo"});
        reload.apply(vfs, parts.services);
        EXPECT_EQ(served("red.lwo"), before) << c.what;
        EXPECT_EQ(reload.problem().rfind(c.refusal, 0), 0u) << c.what << ": " << reload.problem();
    }
}

TEST_F(ShowReloadTest, NothingWaitingChangesNothing) {
    const Bytes before = served("red.lwo");
    dir.write("red.lwo", Bytes{1, 2, 3});
    EXPECT_FALSE(reload.apply(vfs, parts.services));
    EXPECT_EQ(served("red.lwo"), before);
    EXPECT_EQ(reload.problem(), "");
}

} // namespace
} // namespace ostrel
