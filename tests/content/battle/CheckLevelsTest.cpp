/*
 * Tests the level checker in two ways: by calling LevelChecker on the shipped levels and on
 * spoiled ones, and, when BRICKSIEGE_BIN is defined, by running the built program and reading its
 * exit status and output. Spoiled levels start as a shipped JSON document changed in memory, and
 * those that must be files go into a LevelsCopy, so the shipped folder is only read. Several
 * checks rely on the contents of particular shipped levels, such as the piles and castles of level
 * 1, so editing those levels can affect these tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sys/wait.h>

#include "battle/LevelFile.h"
#include "content/battle/LevelChecker.h"
#include "support/TestWorld.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const fs::path kShipped = fs::path(BS_SOURCE_DIR) / "assets" / "levels";

// A missing file gives an empty stream, on which json::parse throws, so the test fails here and
// not later on an empty document.
json Shipped(int n) {
    return json::parse(std::ifstream(kShipped / ("LVL" + std::to_string(n) + ".json")));
}

// A copy of the shipped levels to spoil.
struct LevelsCopy {
    platform::test::TempDir dir;
    LevelsCopy() {
        for (const auto& e : fs::directory_iterator(kShipped)) fs::copy(e.path(), dir.path() / e.path().filename());
    }
    // Replaces the whole file. The stream is a temporary and closes at the end of the statement,
    // so the text is on disk before a checker opens it.
    void Write(int n, const json& doc) const {
        std::ofstream(dir.path() / ("LVL" + std::to_string(n) + ".json")) << doc.dump(2);
    }
};

json Fence(std::array<float, 2> from, std::array<float, 2> to) {
    return {{"kind", "fence"}, {"position", from}, {"to", to}};
}

// Four fences round a point: nothing gets in.
void WallIn(json& doc, float x, float z, float half) {
    doc["props"].push_back(Fence({x - half, z - half}, {x + half, z - half}));
    doc["props"].push_back(Fence({x + half, z - half}, {x + half, z + half}));
    doc["props"].push_back(Fence({x + half, z + half}, {x - half, z + half}));
    doc["props"].push_back(Fence({x - half, z + half}, {x - half, z - half}));
}

TEST(LevelChecker, TheShippedLevelsAreAllGood) {
    auto r = LevelChecker::CheckFolder(kShipped);
    // Lists every fault in the test output, since the count and ok() alone would not say which
    // level is wrong.
    for (const auto& f : r.faults) ADD_FAILURE() << f.ToString();
    EXPECT_EQ(r.files, 6);
    EXPECT_TRUE(r.ok());
}

TEST(LevelChecker, WalkingFaultsNameTheFieldAndTheSpot) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* path;
        const char* message;
    } cases[] = {
        {"pile fenced in",
         [](json& d) {
             const auto& p = d["piles"][0]["position"];
             WallIn(d, p[0].get<float>(), p[1].get<float>(), 1.6f);
         },
         "piles[0].position", "cannot be reached from hero.position"},
        {"castle fenced in",
         [](json& d) {
             const auto& p = d["castles"][2]["position"];
             WallIn(d, p[0].get<float>(), p[1].get<float>(), 3.5f);
         },
         "castles[2].position", "cannot be reached from"},
        {"start spot inside a rock",
         [](json& d) {
             // The rock is placed exactly on the hero's start and scaled up to cover it, so the
             // start itself falls off the mesh.
             d["props"].push_back({{"kind", "rock"}, {"position", d["hero"]["position"]}, {"scale", 3}});
         },
         "hero.position", "is not on the navigation mesh"},
        {"island cut in two",
         [](json& d) {
             // A blocked strip one unit deep, from z -3.5 to -2.5, runs from x -40 to 40. Which
             // object ends up cut off is left open, so this case gives no path to compare.
             d["navAreas"] = json::parse(R"([{"kind": "blocked", "outline": [[-40, -3.5], [40, -3.5], [40, -2.5], [-40, -2.5]]}])");
         },
         "", "cannot be reached from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json doc = Shipped(1);
        c.spoil(doc);
        // Goes through text as a real file would, and must read without faults, so that what
        // CheckNavigation reports can come only from walking. read.data is used only after that
        // check.
        auto read = LevelFile::ReadText(doc.dump(), "LVL1.json");
        ASSERT_TRUE(read.ok()) << "the file itself reads: only walking fails. " << read.Summary();
        auto faults = LevelChecker::CheckNavigation(*read.data, "LVL1.json");
        // Has to stop the test here, because faults[0] is read below.
        ASSERT_FALSE(faults.empty());
        if (*c.path) {
            EXPECT_EQ(faults[0].path, c.path) << faults[0].ToString();
        }
        EXPECT_NE(faults[0].message.find(c.message), std::string::npos) << faults[0].ToString();
        EXPECT_EQ(faults[0].file, "LVL1.json");
    }
}

TEST(LevelChecker, AFolderMustHoldFilesOneToSix) {
    LevelsCopy copy;
    // One file goes and one with a wrong number comes, so the folder still holds six files. LVL0
    // is reported but not counted, which leaves five.
    fs::remove(copy.dir.path() / "LVL5.json");
    std::ofstream(copy.dir.path() / "LVL0.json") << Shipped(1).dump();
    auto r = LevelChecker::CheckFolder(copy.dir.path());
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(r.faults.size(), 2u);
    EXPECT_NE(r.faults[0].ToString().find("LVL0.json: is not named LVL<n>.json"), std::string::npos);
    EXPECT_NE(r.faults[1].ToString().find("LVL5.json: is missing"), std::string::npos);
    EXPECT_EQ(r.files, 5);
}

#ifdef BRICKSIEGE_BIN
struct Outcome {
    // Stays -1 when the program could not be started or did not exit normally, so a crash is not
    // mistaken for exit status 1.
    int status = -1;
    std::string out;
};

Outcome Bricksiege(const std::string& args) {
    // The shell splits args into words, so a path inside it must hold no spaces; only the
    // program's own path is quoted. Error output is merged in, so the tests find messages from
    // either stream.
    std::string cmd = std::string("'") + BRICKSIEGE_BIN + "' " + args + " 2>&1";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // pclose waits for the program to end and is what delivers its exit status.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(CheckLevelsBinary, ShippedLevelsPassAndABrokenCopyFails) {
    // The folder may be left out, also before another option.
    for (const char* args : {"--check-levels", "--check-levels --log-level warn"}) {
        Outcome good = Bricksiege(args);
        EXPECT_EQ(good.status, 0) << args << "\n" << good.out;
        EXPECT_NE(good.out.find("6 level files checked"), std::string::npos) << good.out;
        EXPECT_NE(good.out.find("all good"), std::string::npos) << good.out;
    }

    LevelsCopy copy;
    json doc = Shipped(3);
    // Three files get three kinds of fault: a reference to a castle that does not exist, a point
    // off the island and a pile that cannot be walked to. One run must report them all instead of
    // stopping at the first.
    doc["rivals"][1]["homeCastle"] = 9;
    copy.Write(3, doc);
    json off = Shipped(6);
    off["powerUps"]["spawnPoints"][0] = {90, 90};
    copy.Write(6, off);
    json walled = Shipped(2);
    const auto& p = walled["piles"][0]["position"];
    WallIn(walled, p[0].get<float>(), p[1].get<float>(), 1.6f);
    copy.Write(2, walled);
    // The folder may follow the option after a space or after an equals sign, with the same
    // result.
    for (const std::string& args : {"--check-levels " + copy.dir.path().string(), "--check-levels=" + copy.dir.path().string()}) {
        Outcome bad = Bricksiege(args);
        EXPECT_EQ(bad.status, 1) << bad.out;
        const std::string file3 = (copy.dir.path() / "LVL3.json").string();
        EXPECT_NE(bad.out.find(file3 + ":"), std::string::npos) << bad.out;
        EXPECT_NE(bad.out.find(": rivals[1].homeCastle: no castle 9"), std::string::npos) << bad.out;
        EXPECT_NE(bad.out.find(": powerUps.spawnPoints[0]: the spawn point at [90, 90] lies off the island"),
                  std::string::npos)
            << bad.out;
        // A walking fault is placed in its file too.
        const std::regex walk(R"(LVL2\.json:[0-9]+:[0-9]+: piles\[0\]\.position: the pile at \[.*\] cannot be reached from)");
        EXPECT_TRUE(std::regex_search(bad.out, walk)) << bad.out;
        EXPECT_EQ(bad.out.find("all good"), std::string::npos) << bad.out;
        EXPECT_NE(bad.out.find("(3 of 6 level files)"), std::string::npos) << bad.out;
    }

    // A missing folder ends with the same status as faulty levels, so the message has to tell the
    // two apart.
    Outcome missing = Bricksiege("--check-levels " + (copy.dir.path() / "nowhere").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("no level folder"), std::string::npos) << missing.out;
}
#endif

}  // namespace
