/*
 * Tests how the scene reader handles the displacement plug-in that names a point cache. The
 * "Plugin DisplacementHandler … MD_Plug" line gives the latest object a fresh PointCache. An
 * mdflag line sets its start frame and a filename line sets its file name, and LoadMDD later reads
 * that file from the same VFS. Other cases show that other plug-ins change nothing, that cache
 * lines without a cache fail the load, and how long names and paths are cut.
 */
#include "lws_test_support.h"
#include "scene/mdd_writer.h"
#include "scene/point_cache_loader.h"

namespace ostrel::test {
namespace {

// The cache's name is the text after the last '/', '\\' or ':' of the path, spaces included, as in
// "dir/wave file.mdd". Without any separator, only the first word is kept, so "wave.mdd extra"
// gives wave.mdd. The log line shows the name is only noted, not loaded, while the scene is read.
TEST_F(LwsTest, PointCachePluginGivesTheObjectAStartFrameAndAFileName) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\caches\\wave.mdd", "wave.mdd"},
        {"caches/wave.mdd", "wave.mdd"},
        {"wave.mdd", "wave.mdd"},
        {"D:wave.mdd", "wave.mdd"},
        {"my caches/wave.mdd", "wave.mdd"},
        {"wave.mdd extra", "wave.mdd"},
        {"dir/wave file.mdd", "wave file.mdd"},
    };
    for (const Case& c : cases) {
        Scene fresh;
        fresh.services = &parts.services;
        // A fresh Scene, image and cleared log for each path, so a found log line can only come
        // from this case.
        const std::string text = LwsWriter().objectLayer(1, "ship.lwo").pointCache(12, c.path).text();
        VFS files;
        Bytes image;
        ASSERT_TRUE(tpf::writeImage({{"s.lws", bytesOf(text), tpf::Compression::Never},
                                     {"ship.lwo", triangleObject(), tpf::Compression::Never}},
                                    image));
        ASSERT_TRUE(files.MountImage(std::move(image)));
        log.clear();
        ASSERT_TRUE(LwsReader::Load(files, "s.lws", fresh, CreateActor)) << c.path;
        const Object& ship = *fresh.findObjectByNumber(0);
        ASSERT_NE(ship.pointCache, nullptr) << c.path;
        EXPECT_EQ(ship.pointCache->startFrame, 12) << c.path;
        EXPECT_EQ(ship.pointCache->fileName, c.name) << c.path;
        EXPECT_TRUE(logged("LWSLDR(Filename) - Found MDD file reference, marked for later processing"));
    }
}

// "Caches\\ship.mdd" reduces to ship.mdd, which the image holds at its root. LoadMDD then finds it
// in the fixture's VFS and reads 2 frames of 3 points each.
TEST_F(LwsTest, TheNamedCacheLoadsFromTheSameFiles) {
    const Bytes mdd = writeMdd({{0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
                                {0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f}},
                               1.0f / 30.0f);
    ASSERT_TRUE(load(LwsWriter().objectLayer(1, "ship.lwo").pointCache(5, "Caches\\ship.mdd"),
                     {{"ship.lwo", triangleObject()}, {"ship.mdd", mdd}}));
    Object& ship = object(0);
    ASSERT_TRUE(LoadMDD(ship, vfs));
    EXPECT_EQ(ship.pointCache->frameCount, 2u);
    EXPECT_EQ(ship.pointCache->pointCount, 3u);
}

// Plug-in lines without MD_Plug, with no name or with a non-number count give no cache. A second
// MD_Plug line gives the object a new, empty cache: start frame 0, no name.
TEST_F(LwsTest, OtherPluginsChangeNothingAndASecondCacheReplacesTheFirst) {
    LwsWriter writer;
    writer.nullObject("Other").line("Plugin MotionHandler 1 LW_Cyclist").line("Plugin DisplacementHandler 1");
    writer.line("Plugin DisplacementHandler x MD_Plug");
    writer.nullObject("Twice").pointCache(12, "first.mdd").line("Plugin DisplacementHandler 2 MD_Plug");
    ASSERT_TRUE(load(writer));
    EXPECT_EQ(object(0).pointCache, nullptr);
    ASSERT_NE(object(1).pointCache, nullptr);
    EXPECT_EQ(object(1).pointCache->startFrame, 0);
    EXPECT_EQ(object(1).pointCache->fileName, "");
}

// mdflag and filename lines act on the latest object even after a light and a camera. The start
// frame is mdflag's third number: 12 here.
TEST_F(LwsTest, CacheLinesActOnTheLatestObjectWhateverItemCameAfterIt) {
    LwsWriter writer;
    writer.nullObject("N").line("Plugin DisplacementHandler 1 MD_Plug").light("L", 1, {}, 1.0f);
    writer.line("mdflag 0 0 12 0 0 0").camera("C").line("filename wave.mdd").line("mdflag 1 2");
    ASSERT_TRUE(load(writer));
    ASSERT_NE(object(0).pointCache, nullptr);
    EXPECT_EQ(object(0).pointCache->startFrame, 12)
        << "an mdflag line without a third number changes nothing";
    EXPECT_EQ(object(0).pointCache->fileName, "wave.mdd");
}

// Without a cache on the latest object, whether there is no object at all or only an object with
// another plug-in, either cache line fails the load. The camera after it is then never read.
TEST_F(LwsTest, CacheLinesWithoutTheCachePluginFailTheLoad) {
    struct Case {
        const char* line;
        std::string diagnostic;
    };
    const Case cases[] = {
        {"mdflag 0 0 12 0 0 0",
         "LWSLDR(MDFLAG) - \"s.lws\" MDD is not enabled, error while processing flags!"},
        {"filename C:\\caches\\wave.mdd", "LWSLDR(Filename) - MDD got no valid filename, can't load MDD!"},
    };
    for (const Case& c : cases) {
        // Runs each line both with no object and with an object that carries an unrelated plug-in.
        for (const bool withObject : {false, true}) {
            Scene fresh;
            fresh.services = &parts.services;
            LwsWriter writer;
            if (withObject)
                writer.nullObject("N").line("Plugin ChannelHandler 1 LW_Oscillator");
            writer.line(c.line).camera("After");
            VFS files;
            Bytes image;
            ASSERT_TRUE(tpf::writeImage({{"s.lws", bytesOf(writer.text()), tpf::Compression::Never}}, image));
            ASSERT_TRUE(files.MountImage(std::move(image)));
            log.clear();
            EXPECT_FALSE(LwsReader::Load(files, "s.lws", fresh, CreateActor)) << c.line;
            EXPECT_TRUE(logged(c.diagnostic)) << c.line;
            EXPECT_EQ(fresh.cameraCount(), 0u) << c.line;
        }
    }
}

// The filename line is cut to 255 characters before the name is taken. For Long, the 124-character
// name is then cut to kMaxFileName. For Deep, the separator falls beyond the cut, so the second
// word of the cut line, all d's, becomes the name and is then cut to kMaxFileName.
TEST_F(LwsTest, CacheFileNamesAreCutToTheRecordsLengthAndPathsToTheLinesLength) {
    const std::string longName = std::string(120, 'w') + ".mdd";
    const std::string longDirectory = std::string(250, 'd');
    LwsWriter writer;
    writer.nullObject("Long").pointCache(0, "caches/" + longName);
    // The separator lies past the line's 255 characters, so the name is the cut line's second word.
    writer.nullObject("Deep").pointCache(0, longDirectory + "/wave.mdd");
    ASSERT_TRUE(load(writer));
    EXPECT_EQ(object(0).pointCache->fileName, longName.substr(0, PointCache::kMaxFileName));
    EXPECT_EQ(object(1).pointCache->fileName, longDirectory.substr(0, PointCache::kMaxFileName));
}

} // namespace
} // namespace ostrel::test
