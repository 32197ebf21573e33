// The show's script against the show's time line: its PLAY times are written by hand, so that show
// makers can read and copy the script, and this suite fails when they drift from the tune's order
// boundaries (show_timing.h) or from the parts of the scenes they play (show_scenes.h). The script is
// read as the player reads it, line by line and word by word.
#include "demo/recipes/scenes/show_scenes.h"
#include "demo/recipes/show_timing.h"
#include "script/line_scanner.h"
#include "script/script_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

struct Play {
    std::string line;
    std::string scene; // the file LOAD put into the slot; empty when the slot is empty
    std::uint32_t start = 0, from = 0, to = 0;
    std::uint32_t end() const { return start + to - from; } // as PLAY computes it
};

struct Script {
    std::vector<Play> plays;
    bool clockReset = false; // RESETTIMER before the first PLAY
};

// The LOAD, KILL, RESETTIMER and PLAY lines of the script; lines that lack numbers count as zeros.
Script readScript(const std::vector<std::uint8_t>& text) {
    Script script;
    std::map<std::int32_t, std::string> slots;
    forEachScriptLine(text, [&](std::string_view line) {
        LineScanner scan(line);
        const std::string keyword = scan.word().value_or("");
        if (keyword == "LOAD") {
            const std::string file = scan.word().value_or("");
            slots[scan.number().value_or(-1)] = file;
        } else if (keyword == "KILL") {
            slots.erase(scan.number().value_or(-1));
        } else if (keyword == "RESETTIMER" && script.plays.empty()) {
            script.clockReset = true;
        } else if (keyword == "PLAY") {
            Play play;
            play.line = line;
            const auto slot = slots.find(scan.number().value_or(-1));
            if (slot != slots.end())
                play.scene = slot->second;
            play.start = static_cast<std::uint32_t>(scan.number().value_or(0));
            play.from = static_cast<std::uint32_t>(scan.number().value_or(0));
            play.to = static_cast<std::uint32_t>(scan.number().value_or(0));
            script.plays.push_back(play);
        }
        return true;
    });
    return script;
}

// Where each part of a scene begins, in scene frames, then the scene's length. A PLAY starts a
// scene at one of its parts, because the scenes key their events from there.
struct ScenePlan {
    const char* file;
    std::vector<float> bounds;
};
const ScenePlan kScenePlans[] = {
    {gen::kTitleScene, {0, gen::kTitleIntroLength, gen::kTitleLength}},
    {gen::kToriScene, {0, gen::kToriLength}},
    {gen::kCityScene, {0, gen::kCityFirstLength, gen::kCityLength}},
    {gen::kFlagScene, {0, gen::kFlagFirstLength, gen::kFlagLength}},
    {gen::kRingsScene, {0, gen::kRingsLength}},
};

std::optional<int> orderStartingAt(std::uint32_t clock) {
    for (int order = 0; order <= gen::kTuneOrders; ++order)
        if (gen::clockAtOrder(order) == clock)
            return order;
    return std::nullopt;
}

// Every way the PLAY lines disagree with the time line and the scenes, one sentence each.
std::vector<std::string> disagreements(const Script& script) {
    std::vector<std::string> found;
    const auto say = [&](const Play& play, const std::string& what) {
        found.push_back(play.line + ": " + what);
    };
    if (!script.clockReset)
        found.push_back(
            "no RESETTIMER before the first PLAY, so PLAY times do not count from the tune's start");
    if (script.plays.empty()) {
        found.push_back("no PLAY line");
        return found;
    }
    std::uint32_t expectedStart = gen::clockAtOrder(0);
    for (const Play& play : script.plays) {
        if (play.start != expectedStart)
            say(play, "starts at " + std::to_string(play.start) + ", not where the one before ends (" +
                          std::to_string(expectedStart) + ")");
        if (!orderStartingAt(play.start))
            say(play, "starts at " + std::to_string(play.start) + ", where no order of the tune begins");
        if (!orderStartingAt(play.end()))
            say(play, "ends at " + std::to_string(play.end()) + ", where no order of the tune begins");
        expectedStart = play.end();

        const ScenePlan* plan = nullptr;
        for (const ScenePlan& candidate : kScenePlans)
            if (play.scene == candidate.file)
                plan = &candidate;
        if (plan == nullptr) {
            say(play, "plays '" + play.scene + "', not one of the show's scenes");
            continue;
        }
        std::optional<float> partEnd;
        for (std::size_t i = 0; i + 1 < plan->bounds.size(); ++i)
            if (static_cast<float>(play.from) == plan->bounds[i])
                partEnd = plan->bounds[i + 1];
        if (!partEnd)
            say(play, "starts " + play.scene + " at frame " + std::to_string(play.from) +
                          ", where none of its parts begins");
        else if (play.to < play.from || static_cast<float>(play.to) > *partEnd)
            say(play, "plays " + play.scene + " to frame " + std::to_string(play.to) +
                          ", past its part's end (" + std::to_string(static_cast<int>(*partEnd)) + ")");
    }
    if (expectedStart != gen::clockAtOrder(gen::kTuneOrders))
        found.push_back("the last PLAY ends at " + std::to_string(expectedStart) + ", not with the tune (" +
                        std::to_string(gen::clockAtOrder(gen::kTuneOrders)) + ")");
    return found;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class ShowScript : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ifstream in(OSTREL_SHOW_SCRIPT, std::ios::binary);
        ASSERT_TRUE(in) << "cannot read " << OSTREL_SHOW_SCRIPT;
        const std::vector<std::uint8_t> text{std::istreambuf_iterator<char>(in),
                                             std::istreambuf_iterator<char>()};
        script_ = readScript(text);
        ASSERT_FALSE(script_.plays.empty()) << OSTREL_SHOW_SCRIPT << " has no PLAY line";
    }

    Script script_;
};

TEST_F(ShowScript, PlaysEveryOrderOfTheTuneOnceFromAPartOfItsScene) {
    const std::vector<std::string> found = disagreements(script_);
    EXPECT_TRUE(found.empty()) << joined(found);
}

// The check itself: the script spoilt in each way it could drift is caught, at every PLAY.
TEST_F(ShowScript, EachDriftFromTheTimeLineIsFound) {
    struct Drift {
        const char* what;
        void (*spoil)(Play&);
    };
    const Drift drifts[] = {
        {"a start one unit late", [](Play& p) { ++p.start; }},
        {"a window one unit longer", [](Play& p) { ++p.to; }},
        {"the same window one scene frame earlier",
         [](Play& p) {
             --p.from;
             --p.to;
         }},
        {"an empty slot", [](Play& p) { p.scene.clear(); }},
    };
    for (const Drift& drift : drifts)
        for (std::size_t i = 0; i < script_.plays.size(); ++i) {
            Script spoilt = script_;
            drift.spoil(spoilt.plays[i]);
            EXPECT_FALSE(disagreements(spoilt).empty()) << drift.what << " at " << script_.plays[i].line;
        }

    Script shortened = script_;
    shortened.plays.pop_back();
    EXPECT_FALSE(disagreements(shortened).empty()) << "the last PLAY left out";
    Script unreset = script_;
    unreset.clockReset = false;
    EXPECT_FALSE(disagreements(unreset).empty()) << "no RESETTIMER";
}

} // namespace
} // namespace ostrel
