// The scene-reader tests' fixture: scene files from the LWS writer and LWO2 objects from the LWO
// writer, packed into a datafile image and mounted, then loaded into a Scene attached to services of
// its own with the default canvas and rate. Every diagnostic of the load is captured.
#pragma once

#include "actors/actor_factory.h"
#include "base/debug_log.h"
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_reader.h"
#include "lightwave/lws_writer.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::test {

using Bytes = std::vector<std::uint8_t>;

// An object file whose layers (numbered from 0 in the file, from 1 in scenes) each hold one
// triangle; layer i's triangle is scaled by i + 1 so copies can be told apart.
inline Bytes triangleObject(int layers = 1) {
    LwoWriter writer;
    for (int i = 0; i < layers; ++i) {
        const float s = static_cast<float>(i + 1);
        writer.layer(static_cast<std::uint16_t>(i));
        writer.points({{0.0f, 0.0f, 0.0f}, {s, 0.0f, 0.0f}, {0.0f, s, 0.0f}});
        writer.triangles({{0, 1, 2}});
    }
    return writer.finish();
}

inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

class LwsTest : public ::testing::Test {
  protected:
    struct File {
        std::string name;
        Bytes bytes;
    };

    void SetUp() override {
        scene.services = &parts.services;
        DebugLog::instance().setCapture([this](std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override { DebugLog::instance().setCapture(nullptr); }

    // Mounts the scene text as "scene.lws" beside the given files and loads it.
    bool load(std::string_view sceneText, std::vector<File> files = {}) {
        std::vector<tpf::MemberSource> members;
        members.push_back({"scene.lws", bytesOf(sceneText), tpf::Compression::Never});
        for (File& file : files)
            members.push_back({std::move(file.name), std::move(file.bytes), tpf::Compression::Never});
        Bytes image;
        EXPECT_TRUE(tpf::writeImage(members, image));
        EXPECT_TRUE(vfs.MountImage(std::move(image)));
        return LwsReader::Load(vfs, "scene.lws", scene, CreateActor);
    }
    bool load(const LwsWriter& writer, std::vector<File> files = {}) {
        return load(writer.text(), std::move(files));
    }

    // The scene's objects that a scene line placed or created, by item number.
    Object& object(std::int32_t number) {
        Object* found = scene.findObjectByNumber(number);
        if (found == nullptr)
            ADD_FAILURE() << "no object number " << number;
        return found != nullptr ? *found : *placeholder_;
    }

    // Whether a diagnostic with exactly this text (after the level tag) was handed over.
    bool logged(std::string_view text) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            const std::size_t tagEnd = line.find("] - ");
            return tagEnd != std::string::npos && std::string_view(line).substr(tagEnd + 4) == text;
        });
    }
    std::size_t loggedCount(std::string_view prefix) const {
        return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(prefix) != std::string::npos;
        }));
    }

    // Declared first so it outlives the scene, which leaves its texture cache when destroyed.
    SceneServiceParts parts;
    VFS vfs;
    Scene scene;
    std::vector<std::string> log;

  private:
    std::unique_ptr<Object> placeholder_ = std::make_unique<Object>();
};

} // namespace ostrel::test
