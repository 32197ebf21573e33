// The scene fixer: scenes with LF line ends and the item identifiers of later versions load, after
// fixing, with their items, actors and links as LightWave meant them.
#include "lightwave/lws_fixer.h"
#include "tests/unit/lws_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

using test::LwsTest;

// Runs lws::fixScene into a new string and expects every input given here to be recognised as a
// scene. The report is copied out only when the caller passes one, so a check on the text alone
// can pass nothing.
std::string fixedText(std::string_view in, lws::FixReport* report = nullptr) {
    std::string out;
    const lws::FixReport result = lws::fixScene(in, out);
    EXPECT_TRUE(result.isScene);
    if (report != nullptr)
        *report = result;
    return out;
}

// A scene as a later version writes it: LF line ends, identifiers on the item lines.
constexpr std::string_view kVersion5 = "LWSC\n"
                                       "5\n"
                                       "\n"
                                       "FirstFrame 0\n"
                                       "FramesPerSecond 30\n"
                                       "LoadObjectLayer 1 10000000 Objects/tri.lwo\n"
                                       "ParentItem 10000001\n"
                                       "AddNullObject 10000001 ACTFADE 255 0 0\n"
                                       "AddLight 20000000\n"
                                       "LightName Sun\n"
                                       "AddCamera 30000000\n"
                                       "CameraName Cam\n"
                                       "TargetItem 10000000\n"
                                       "Plugin MotionHandler 1 LW_Bounce\n"
                                       "EndPlugin\n"
                                       "AddBone 40000000\n"
                                       "BoneName Bone";

using SceneFix = LwsTest;

// The same version-5 text is loaded twice. As written it gives no objects, because lines end only
// at CR LF. After fixing it gives the layer and the actor null, with the parent, camera target and
// light name resolved.
TEST_F(SceneFix, LaterVersionWithAnActorNullLoadsWithItsActorAfterFixing) {
    // The first load succeeds even though no item is read, so the assertion on the count, not on
    // the load, shows the damage.
    ASSERT_TRUE(load(kVersion5, {{"tri.lwo", test::triangleObject()}}));
    EXPECT_EQ(scene.objectCount(), 0u) << "LF line ends read as an empty scene";

    // describe() lists every change plus the parts the engine ignores, such as the bone and the
    // LW_Bounce plug-in. needsFix() is true because something changed.
    lws::FixReport report;
    const std::string text = fixedText(kVersion5, &report);
    EXPECT_EQ(report.describe(),
              "line ends to CR LF, item identifiers removed from 4 lines (version 5 to 3); "
              "not used by the engine: 1 bone, plug-ins (LW_Bounce)");
    EXPECT_TRUE(report.needsFix());
    EXPECT_EQ(report.objectFiles, (std::vector<std::string>{"tri.lwo"}));
    // The header is rewritten to version 3 with CR LF ends. The 9 bytes compared cover exactly
    // "LWSC\r\n3\r\n".
    EXPECT_EQ(text.substr(0, 9), "LWSC\r\n3\r\n");
    EXPECT_NE(text.find("\r\nAddNullObject ACTFADE 255 0 0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nBoneName Bone\r\n"), std::string::npos) << "the last line gets its end too";

    // After fixing, object 0 is the tri.lwo layer and object 1 is the null. The layer's ParentItem
    // 10000001 must therefore land on the null, and the camera's TargetItem 10000000 on the layer.
    ASSERT_TRUE(load(text, {{"tri.lwo", test::triangleObject()}}));
    ASSERT_EQ(scene.objectCount(), 2u);
    Object& null = object(1);
    EXPECT_EQ(null.nullName, "ACTFADE");
    ASSERT_NE(null.actor, nullptr);
    EXPECT_EQ(null.actorPhase, ActorPhase::PostDraw);
    EXPECT_EQ(object(0).parent.object(), &null);
    ASSERT_EQ(scene.cameraCount(), 1u);
    EXPECT_EQ(scene.cameras[0]->name, "Cam");
    EXPECT_EQ(scene.cameras[0]->target, &object(0));
    ASSERT_EQ(scene.lightCount(), 1u);
    EXPECT_EQ(scene.lights[0]->name, "Sun");
}

// Identifiers need not count from 0 in file order; the reader's numbers do.
TEST_F(SceneFix, LinksAreRenumberedToTheReadersItemNumbers) {
    // Already CR LF at version 4, so only identifiers and links change. Worked: Root is object 0
    // and Child object 1, so ParentItem 10000007 becomes 10000000 and TargetItem 10000003 becomes
    // 10000001. MorphTarget counts from 1, so Child becomes 2. Light 2000000A is light 0, so
    // ParentItem 2000000A becomes 20000000. ParentItem 1000000C names no object in the file and
    // its line is dropped. ParentItem 40010000 passes through unchanged.
    const std::string_view in = "LWSC\r\n"
                                "4\r\n"
                                "AddNullObject 10000007 Root\r\n"
                                "AddNullObject 10000003 Child\r\n"
                                "ParentItem 10000007\r\n"
                                "MorphTarget 10000003\r\n"
                                "AddLight 2000000A\r\n"
                                "ParentItem 1000000C\r\n"
                                "AddLight 20000004\r\n"
                                "ParentItem 2000000A\r\n"
                                "AddCamera 30000002\r\n"
                                "ParentItem 40010000\r\n"
                                "TargetItem 10000003\r\n";
    lws::FixReport report;
    EXPECT_EQ(fixedText(in, &report), "LWSC\r\n"
                                      "3\r\n"
                                      "AddNullObject Root\r\n"
                                      "AddNullObject Child\r\n"
                                      "ParentItem 10000000\r\n"
                                      "MorphTarget 2\r\n"
                                      "AddLight\r\n"
                                      "AddLight\r\n"
                                      "ParentItem 20000000\r\n"
                                      "AddCamera\r\n"
                                      "ParentItem 40010000\r\n"
                                      "TargetItem 10000001\r\n");
    // Worked count: 5 item lines lose identifiers (two nulls, two lights, one camera). 4 links are
    // renumbered (ParentItem 10000007, MorphTarget, ParentItem 2000000A, TargetItem). 1 link is
    // removed.
    EXPECT_EQ(report.describe(),
              "item identifiers removed from 5 lines (version 4 to 3), renumbered 4 links, "
              "removed 1 link to items the file does not have");
}

// Text that LwsWriter produces is already in the form the reader takes, so the fixer must return
// it byte for byte, report "unchanged" and ask for no fix.
TEST_F(SceneFix, SceneTheReaderTakesStaysByteForByte) {
    LwsWriter writer;
    writer.framesPerSecond(30);
    writer.objectLayer(1, "Objects/tri.lwo");
    writer.nullObject("ACTFADE 1 2 3");
    writer.parent(lws::ItemType::Object, 0);
    writer.camera("Cam");
    writer.targetItem(lws::ItemType::Object, 1);
    lws::FixReport report;
    EXPECT_EQ(fixedText(writer.text(), &report), writer.text());
    EXPECT_EQ(report.describe(), "unchanged");
    EXPECT_FALSE(report.needsFix());

    // Text without the scene header is refused with isScene false. The output is emptied even
    // though it held text beforehand.
    std::string out = "untouched";
    EXPECT_FALSE(lws::fixScene("LWO2 is no scene", out).isScene);
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace ostrel
