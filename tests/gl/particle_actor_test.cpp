// The sub-scene particle actor on scenes read from LWS text: where its copies start (against the
// random sequence computed here), how they drift and freeze, which sub-scene time each copy shows,
// and which sub-scenes Parse refuses.
#include "actors/sub_scene_particle_actor.h"
#include "tests/gl/actor_test_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using test::ActorsTest;
using test::dotObject;
using test::Frame;
using test::kBlack;
using test::kTolerance;
using test::Rgb;
using Particle = SubSceneParticleActor::Particle;

constexpr Rgb kGreen{0, 255, 0};

// The engine's random numbers, written out again from their definition.
struct Lcg {
    std::uint32_t state = 1;
    std::uint32_t draw() {
        state = static_cast<std::uint32_t>((std::uint64_t{state} * 214013u + 2531011u) & 0xFFFFFFFFu);
        return (state >> 16) & 0x7FFFu;
    }
};

// What Parse should make of count particles: eight draws each.
std::vector<Particle> expectedParticles(Lcg& random, std::uint32_t count, const Vector3& spread,
                                        std::uint32_t period) {
    std::vector<Particle> particles(count);
    for (Particle& p : particles) {
        p.offset.x = (static_cast<float>(random.draw() % 255) / 255.0f - 0.5f) * spread.x;
        p.offset.y = (static_cast<float>(random.draw() % 255) / 255.0f - 0.5f) * spread.y;
        p.offset.z = (static_cast<float>(random.draw() % 255) / 255.0f - 0.5f) * spread.z;
        random.draw();
        p.velocity.x = static_cast<float>(random.draw() % 255) / 4000.0f - 0.031875f;
        p.velocity.y = static_cast<float>(random.draw() % 255) / 4000.0f;
        p.velocity.z = static_cast<float>(random.draw() % 255) / 4000.0f - 0.031875f;
        p.timeOffset = static_cast<float>(random.draw() % period);
    }
    return particles;
}

// A sub-scene of the dot alone, standing still, with this preview range.
std::vector<std::uint8_t> dotScene(std::int32_t lastFrame, const std::string& actorLine = "") {
    LwsWriter scene;
    scene.previewRange(0, lastFrame);
    scene.objectLayer(1, "dot.lwo").shadowOptions(4);
    if (!actorLine.empty())
        scene.nullObject(actorLine);
    return scene.bytes();
}

// A sub-scene whose dot's position X equals the sub-scene time (linear from 0 at 0 to 60 at 60).
std::vector<std::uint8_t> runnerScene() {
    const auto linear = static_cast<std::int32_t>(lws::SpanType::Linear);
    LwsWriter scene;
    scene.previewRange(0, 60);
    scene.objectLayer(1, "dot.lwo")
        .shadowOptions(4)
        .motionHeader("ObjectMotion", 9)
        .channel(0, {lws::Key{0.0f, 0.0f, linear}, lws::Key{60.0f, 2.0f, linear}});
    return scene.bytes();
}

class ParticleActorTest : public ActorsTest {
  protected:
    void SetUp() override {
        ActorsTest::SetUp();
        addFile("dot.lwo", dotObject());
        addFile("dot.lws", dotScene(60));
    }

    // The main scene: the actor nulls (at the given positions) and a camera 5 units before the origin.
    void loadSwarm(const std::vector<std::pair<std::string, Vector3>>& nulls) {
        LwsWriter text = test::sceneWithPlate(false);
        for (const auto& [line, position] : nulls)
            test::addPlacedNull(text, line, position);
        test::addCamera(text);
        load(text);
    }

    const SubSceneParticleActor& swarm(std::size_t index = 0) {
        for (const auto& object : scene->objects)
            if (const auto* actor = dynamic_cast<const SubSceneParticleActor*>(object->actor.get()))
                if (index-- == 0)
                    return *actor;
        ADD_FAILURE() << "no such particle actor";
        static const SubSceneParticleActor none;
        return none;
    }
};

TEST_F(ParticleActorTest, CopiesStartAtTheirRandomOffsetsAroundTheNullAndVanishAtTheEndFrame) {
    const Vector3 spread{3.0f, 1.5f, 1.0f};
    const Vector3 null{0.5f, 0.2f, 0.0f};
    loadSwarm({{"ACTSPS dot.lws 6 100 700 3 1.5 1 10 10 10", null}});
    const SubSceneParticleActor& actor = swarm();
    ASSERT_TRUE(actor.parsed);
    Lcg random;
    const std::vector<Particle> expected = expectedParticles(random, 6, spread, 60);
    ASSERT_EQ(actor.particles().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Particle& p = actor.particles()[i];
        EXPECT_EQ(p.offset.x, expected[i].offset.x) << i;
        EXPECT_EQ(p.offset.y, expected[i].offset.y) << i;
        EXPECT_EQ(p.offset.z, expected[i].offset.z) << i;
        EXPECT_EQ(p.velocity.x, expected[i].velocity.x) << i;
        EXPECT_EQ(p.velocity.y, expected[i].velocity.y) << i;
        EXPECT_EQ(p.velocity.z, expected[i].velocity.z) << i;
        EXPECT_EQ(p.timeOffset, expected[i].timeOffset) << i;
    }

    // Before the start nothing; at the start every copy at its offset in the null's frame (the copy's
    // z is in drawing space, where LightWave's z is mirrored).
    const auto where = [&](const Particle& p) {
        return Vector3{null.x + p.offset.x, null.y + p.offset.y, null.z - p.offset.z};
    };
    const Frame before = frame(99.9f);
    for (const Particle& p : expected)
        EXPECT_EQ(before.seen(where(p)), kBlack);
    const Frame start = frame(100.0f);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actor.particles()[i].position.x, expected[i].offset.x) << i;
        EXPECT_EQ(actor.particles()[i].position.y, expected[i].offset.y) << i;
        EXPECT_EQ(actor.particles()[i].position.z, expected[i].offset.z) << i;
        EXPECT_TRUE(test::near(start.seen(where(expected[i])), kGreen, kTolerance)) << "copy " << i;
    }
    EXPECT_EQ(start.seen({null.x + 1.6f, null.y + 0.8f, 0.0f}), kBlack) << "outside the spread box";
    const Frame end = frame(700.0f);
    for (const Particle& p : expected)
        EXPECT_EQ(end.seen(where(p)), kBlack);
}

TEST_F(ParticleActorTest, CopiesDriftAlongTheirVelocitiesUntilEachAxisReachesItsLimit) {
    const Vector3 spread{2.0f, 2.0f, 2.0f};
    const Vector3 limit{30.0f, 0.0f, 0.3f};
    loadSwarm({{"ACTSPS dot.lws 8 0 700 2 2 2 30 0 0.3", {}}});
    const SubSceneParticleActor& actor = swarm();
    Lcg random;
    std::vector<Particle> expected = expectedParticles(random, 8, spread, 60);
    // With END 700 a copy moves 20 x its velocity per frame: 14000 / END.
    const float times[] = {0.0f, 1.0f, 35.0f, 70.0f, 350.0f, 35.0f, 2.0f};
    for (float t : times) {
        frame(t);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            Particle& e = expected[i];
            const Particle& p = actor.particles()[i];
            const float* offsets[] = {&e.offset.x, &e.offset.y, &e.offset.z};
            const float* velocities[] = {&e.velocity.x, &e.velocity.y, &e.velocity.z};
            float* positions[] = {&e.position.x, &e.position.y, &e.position.z};
            const float limits[] = {limit.x, limit.y, limit.z};
            for (int axis = 0; axis < 3; ++axis)
                if (std::fabs(*positions[axis]) < limits[axis])
                    *positions[axis] = static_cast<float>(*offsets[axis] + *velocities[axis] * (t * 20.0));
            EXPECT_NEAR(p.position.x, e.position.x, 1e-4f) << "copy " << i << " at " << t;
            EXPECT_EQ(p.position.y, 0.0f) << "a limit of 0 holds the axis at 0";
            EXPECT_NEAR(p.position.z, e.position.z, 1e-4f) << "copy " << i << " at " << t;
        }
    }
    // By frame 350 every copy had passed its z limit, and going back in time left it there.
    for (const Particle& p : actor.particles())
        EXPECT_GE(std::fabs(p.position.z), limit.z);
}

TEST_F(ParticleActorTest, EachCopyRunsTheSubSceneFromItsTimeOffsetAndLoopsAtTheLastPreviewFrame) {
    addFile("runner.lws", runnerScene());
    // Limits of 0 keep every copy on the null, which sits at the origin: the dot's world matrix is
    // its own motion at the copy's time.
    loadSwarm({{"ACTSPS runner.lws 5 100 700 0 0 0 0 0 0", {}}});
    const SubSceneParticleActor& actor = swarm();
    ASSERT_NE(actor.subScene(), nullptr);
    Lcg random;
    const std::vector<Particle> expected = expectedParticles(random, 5, {}, 60);
    const float last = expected.back().timeOffset; // 54 from this sequence
    const Object& dot = *actor.subScene()->objects.front();
    struct Step {
        float time;
        float lastCopyTime;
    };
    // At t = 60 - offset the last copy's time wraps to 0.
    const Step steps[] = {{100.0f, last},
                          {100.0f + (60.0f - last), 0.0f},
                          {101.0f + (60.0f - last), 1.0f},
                          {100.0f + 120.0f, last},
                          {100.0f + 125.5f, std::fmod(last + 125.5f, 60.0f)}};
    for (const Step& step : steps) {
        frame(step.time);
        const float t = step.time - 100.0f;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_FLOAT_EQ(actor.particles()[i].sceneTime, std::fmod(t + expected[i].timeOffset, 60.0f))
                << "copy " << i << " at " << step.time;
        // The objects were left as the last copy drew them.
        EXPECT_NEAR(dot.worldMatrix.m[12], step.lastCopyTime, 1e-3f) << "at " << step.time;
    }
}

TEST_F(ParticleActorTest, ParseRefusesWhatItCannotDrawAndKeepsTheMainScene) {
    addFile("short.lws", dotScene(0));
    addFile("loop.lws", dotScene(60, "ACTSPS test.lws 1 0 10 1 1 1 1 1 1"));
    struct Case {
        const char* line;
        bool parsed;
        std::size_t copies;
    };
    const Case cases[] = {
        {"ACTSPS dot.lws 3 0 10 1 1 1 1 1 1", true, 3},
        {"ACTSPS dot.lws 100000 0 10 1 1 1 1 1 1", true, 100000},
        {"ACTSPS dot.lws 100001 0 10 1 1 1 1 1 1", false, 0},
        {"ACTSPS dot.lws -1 0 10 1 1 1 1 1 1", false, 0},
        {"ACTSPS absent.lws 3 0 10 1 1 1 1 1 1", false, 0},
        {"ACTSPS", false, 0},
        {"ACTSPS short.lws 3 0 10 1 1 1 1 1 1", false, 0}, // its time could not loop
        {"ACTSPS test.lws 3 0 10 1 1 1 1 1 1", false, 0},  // itself
    };
    const std::size_t files = members.size();
    for (const Case& c : cases) {
        members.resize(files);
        vfs.Close();
        if (scene) {
            scene->destroy();
            scene.reset();
        }
        loadSwarm({{c.line, {}}});
        const SubSceneParticleActor& actor = swarm();
        EXPECT_EQ(actor.parsed, c.parsed) << c.line;
        EXPECT_EQ(actor.subScene() != nullptr, c.parsed) << c.line;
        EXPECT_EQ(actor.particles().size(), c.copies) << c.line;
        frame(5.0f); // fails on any OpenGL error
    }
    // A cycle through another scene: the inner actor finds its sub-scene among its ancestors.
    members.resize(files);
    vfs.Close();
    scene->destroy();
    scene.reset();
    loadSwarm({{"ACTSPS loop.lws 2 0 10 1 1 1 1 1 1", {}}});
    ASSERT_TRUE(swarm().parsed);
    const Scene& loop = *swarm().subScene();
    const auto& inner = dynamic_cast<const SubSceneParticleActor&>(*loop.objects.back()->actor);
    EXPECT_FALSE(inner.parsed);
    EXPECT_EQ(inner.subScene(), nullptr);
}

TEST_F(ParticleActorTest, SubScenesNestEightDeepAndNoDeeper) {
    // level i includes level i + 1; the main scene is level 0.
    for (int level = 1; level <= 10; ++level)
        addFile("level" + std::to_string(level) + ".lws",
                dotScene(60, "ACTSPS level" + std::to_string(level + 1) + ".lws 1 0 10 1 1 1 1 1 1"));
    loadSwarm({{"ACTSPS level1.lws 1 0 10 1 1 1 1 1 1", {}}});
    const Scene* current = scene.get();
    int depth = 0;
    for (;;) {
        const SubSceneParticleActor* actor = nullptr;
        for (const auto& object : current->objects)
            if (auto* found = dynamic_cast<const SubSceneParticleActor*>(object->actor.get()))
                actor = found;
        ASSERT_NE(actor, nullptr);
        if (actor->subScene() == nullptr) {
            EXPECT_FALSE(actor->parsed);
            break;
        }
        ++depth;
        current = actor->subScene();
    }
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(current->fileName, "level8.lws");
}

TEST_F(ParticleActorTest, OneRandomSequenceServesEveryActorOfTheServicesInLoadOrder) {
    loadSwarm({{"ACTSPS dot.lws 3 0 10 1 2 3 1 1 1", {}}, {"ACTSPS dot.lws 2 0 10 4 4 4 1 1 1", {}}});
    Lcg random;
    const std::vector<Particle> first = expectedParticles(random, 3, {1, 2, 3}, 60);
    const std::vector<Particle> second = expectedParticles(random, 2, {4, 4, 4}, 60);
    ASSERT_EQ(swarm(1).particles().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(swarm(1).particles()[i].offset.x, second[i].offset.x) << i;
        EXPECT_EQ(swarm(1).particles()[i].timeOffset, second[i].timeOffset) << i;
    }
    EXPECT_EQ(swarm(0).particles().back().offset.z, first.back().offset.z);
}

} // namespace
} // namespace ostrel
