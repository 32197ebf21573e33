// Loads LWO2 bytes into a fresh Scene with the reader's diagnostics captured.
#pragma once

#include "base/debug_log.h"
#include "datafile/vfs_file.h"
#include "lightwave/lwo_reader.h"
#include "lightwave/lwo_writer.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::test {

using Bytes = std::vector<std::uint8_t>;

inline VfsFile vfsFile(const Bytes& bytes, std::string name = "obj.lwo") {
    VfsFile file;
    file.name = std::move(name);
    file.data = bytes;
    file.size = static_cast<std::uint32_t>(bytes.size());
    file.loaded = true;
    return file;
}

class LwoLoad : public ::testing::Test {
  protected:
    LwoLoad() {
        DebugLog::instance().setCapture([this](std::string_view line) { log.emplace_back(line); });
        scene.services = &parts.services;
    }
    ~LwoLoad() override { DebugLog::instance().setCapture({}); }

    bool load(const Bytes& bytes, std::string name = "obj.lwo") {
        file = vfsFile(bytes, std::move(name));
        return LwoReader::Load(&file, &scene);
    }

    bool logged(std::string_view text) const {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::string logText() const {
        std::string text;
        for (const std::string& line : log)
            text += line + "\n";
        return text;
    }

    SceneServiceParts parts; // outlives the scene, which leaves its texture cache
    Scene scene;
    VfsFile file;
    std::vector<std::string> log;
};

// One layer holding a unit quad split into two triangles, both on tag 0 ("Skin"); tag 1 ("Spare")
// is used by no polygon.
inline LwoWriter quadObject() {
    LwoWriter w;
    w.tags({"Skin", "Spare"});
    w.layer(0, "Quad");
    w.points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    w.triangles({{0, 1, 2}, {0, 2, 3}});
    w.polygonTags({{0, 0}, {1, 0}});
    return w;
}

} // namespace ostrel::test
