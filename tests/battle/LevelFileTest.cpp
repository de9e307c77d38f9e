/*
 * Checks how level JSON is turned into LevelData, and how faulty input is reported. Most cases
 * start from BaseLevel, change one thing in the JSON tree and pass it through Read, which turns it
 * back into text for LevelFile::ReadText. A result holds either data or a list of faults, each
 * with a file, line, field path and message. The cases that depend on exact positions or on broken
 * syntax write their text by hand, because a JSON tree can express neither.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "battle/LevelFile.h"
#include "support/TestWorld.h"

using nlohmann::json;

namespace {

// A small level that reads without a fault; each case below breaks one thing in it.
json BaseLevel() {
    // The other cases rely on these entries by index: castle 0 is the hero's, castle 1 belongs to
    // rivals[0] and castle 2 is neutral. Reordering them, or adding optional fields such as props
    // or navAreas, would change which fault a broken case meets first.
    return json::parse(R"({
      "kind": "level", "format": 1, "name": "Test isle",
      "island": {"outline": [[-20, -20], [20, -20], [20, 20], [-20, 20]]},
      "hero": {"position": [0, -10], "castle": 0},
      "rivals": [{"color": "red", "position": [0, 10], "homeCastle": 1}],
      "castles": [{"owner": "hero", "position": [0, -15], "fill": 5},
                  {"owner": "rival", "position": [0, 15]},
                  {"owner": "neutral", "position": [12, 0]}],
      "piles": [{"position": [-8, 0], "bricks": 12}, {"position": [8, -6], "slots": [[0, 0.2, 0], [0.6, 0.2, 0]]}],
      "ballistas": [{"position": [5, -15]}],
      "powerUps": {"spawner": "cycling", "spawnPoints": [[0, 0], [5, 5]], "every": 10,
                   "kinds": [{"kind": "health", "max": 2}]},
      "battle": {"seconds": 120, "refill": {"min": 10, "max": 25}}
    })");
}

// The document is dumped with an indent, so it spans many lines and faults get real line numbers.
// The name LVL9.json is what gives the level its file number 9 and what every fault repeats as its
// file.
LevelFile::ReadResult Read(const json& doc) {
    return LevelFile::ReadText(doc.dump(2), "LVL9.json");
}

TEST(LevelFile, ReadsTheBaseLevel) {
    auto r = Read(BaseLevel());
    ASSERT_TRUE(r.ok()) << r.Summary();
    const LevelData& d = *r.data;
    EXPECT_EQ(d.fileNumber, 9);
    EXPECT_EQ(d.name, "Test isle");
    EXPECT_EQ(d.heroCastle, 0);
    ASSERT_EQ(d.castles.size(), 3u);
    EXPECT_EQ(d.castles[0].startStackCount, 5);
    EXPECT_EQ(d.castles[1].owner, LevelData::Owner::Rival);
    EXPECT_EQ(d.castles[2].startStackCount, -20);  // neutral
    ASSERT_EQ(d.piles.size(), 2u);
    // The file gives only a count for this pile, so the reader has to lay out the 12 slots itself.
    EXPECT_EQ(d.piles[0].brickSlots.size(), 12u);
    // 12 bricks from the counted pile and 2 from the explicit slots of the other.
    EXPECT_EQ(d.BrickCount(), 14);
    // Slots are world positions around the pile; the explicit ones keep their offsets.
    EXPECT_FLOAT_EQ(d.piles[1].brickSlots[1].x, 8.6f);
    // The pile stands at (8, -6) and its second slot has the offset (0.6, 0.2, 0), which gives x =
    // 8.6 and z = -6.
    EXPECT_FLOAT_EQ(d.piles[1].brickSlots[1].z, -6.0f);
    // The pile stands at (-8, 0), so s.x + 8 is the slot's offset in x. Generated slots have to
    // stay strictly inside the radius, which the reader chose here because the file names none.
    for (const auto& s : d.piles[0].brickSlots) EXPECT_LT(std::hypot(s.x + 8, s.z), d.piles[0].radius);
    EXPECT_EQ(d.rivals[0].team, 1);
    EXPECT_EQ(d.powerUps.spawner, LevelData::SpawnerKind::Cycling);
    EXPECT_EQ(d.powerUps.spawnPoints.size(), 2u);
    // The refill bounds of the battle section end up in the spawn time fields that Level uses
    // between its passes.
    EXPECT_EQ(d.minSpawntime, 10);
    EXPECT_EQ(d.MaxSpawnTime, 25);
}

TEST(LevelFile, AClockwiseOutlineIsTurnedRound) {
    json doc = BaseLevel();
    // The same square as in BaseLevel, with its corners listed the other way round. Its signed
    // area would be -1600 as written, so a positive area shows that the reader reversed the
    // corners instead of refusing the file.
    doc["island"]["outline"] = json::parse("[[-20, 20], [20, 20], [20, -20], [-20, -20]]");
    auto r = Read(doc);
    ASSERT_TRUE(r.ok()) << r.Summary();
    EXPECT_GT(LevelFile::SignedArea(r.data->island.outline), 0);
}

// One way to break the base level. The path has to match the first fault exactly, while the
// message needs only to occur somewhere in the fault's text.
struct Broken {
    const char* what;
    std::function<void(json&)> change;
    const char* path;     // of the first fault
    const char* message;  // part of its message
};

TEST(LevelFile, EachBrokenLevelNamesThePathAndTheFault) {
    // Each change is meant to make the named fault come first, which also fixes part of the order
    // of the checks. A new check that runs earlier and objects to one of these levels would show
    // up here as a wrong path.
    const Broken cases[] = {
        {"root not an object", [](json& d) { d = json::array(); }, "", "expected an object, found an array"},
        {"wrong kind", [](json& d) { d["kind"] = "menu"; }, "kind", "must be 'level'"},
        {"other format", [](json& d) { d["format"] = 2; }, "format", "level format 1, not 2"},
        {"missing field", [](json& d) { d.erase("battle"); }, "battle", "missing"},
        {"missing nested field", [](json& d) { d["battle"]["refill"].erase("min"); }, "battle.refill.min", "missing"},
        {"misspelt field", [](json& d) { d["rivlas"] = json::array(); }, "rivlas", "unknown field"},
        {"wrong type", [](json& d) { d["rivals"][0]["homeCastle"] = "one"; }, "rivals[0].homeCastle",
         "expected a whole number, found a string"},
        {"fraction for a count", [](json& d) { d["piles"][0]["bricks"] = 2.5; }, "piles[0].bricks",
         "expected a whole number"},
        {"point of three numbers", [](json& d) { d["hero"]["position"] = json::parse("[1, 2, 3]"); },
         "hero.position", "expected [x, z], found 3 numbers"},
        {"unknown colour", [](json& d) { d["rivals"][0]["color"] = "pink"; }, "rivals[0].color",
         "'pink' is none of 'red'"},
        {"out of range", [](json& d) { d["battle"]["seconds"] = 5; }, "battle.seconds", "must be from 30 to 900, not 5"},
        {"coordinate out of range", [](json& d) { d["bombs"] = json::parse(R"([{"position": [1e30, 0]}])"); },
         "bombs[0].position[0]", "must be from -200 to 200"},
        {"refill bounds the wrong way", [](json& d) { d["battle"]["refill"]["max"] = 10; }, "battle.refill.max",
         "must be above min (10)"},
        {"too many bricks in a pile", [](json& d) { d["piles"][0]["bricks"] = 41; }, "piles[0].bricks",
         "must be from 1 to 40"},
        {"a count that would exhaust memory", [](json& d) { d["piles"][0]["bricks"] = 1000000000; },
         "piles[0].bricks", "must be from 1 to 40, not 1000000000"},
        {"count over the cap", [](json& d) { d["piles"] = json(std::vector<json>(49, d["piles"][0])); }, "piles",
         "holds 49 entries; at most 48"},
        {"bricks over the cap",
         [](json& d) {
             // 31 piles of 40 bricks make 1240, over the total of 1200, while the number of piles
             // stays under 48 and each pile is at its own limit of 40. The piles stand only 1
             // apart, so the total has to be reported before any overlap.
             d["piles"] = json::array();
             for (int i = 0; i < 31; ++i) d["piles"].push_back({{"position", {-19 + i, 19}}, {"bricks", 40}});
         },
         "piles", "hold 1240 bricks; at most 1200"},
        {"no rival", [](json& d) { d["rivals"] = json::array(); }, "rivals", "needs at least 1 entry"},
        {"too many rivals",
         [](json& d) { d["rivals"] = json(std::vector<json>(6, d["rivals"][0])); }, "rivals", "at most 5"},
        {"dangling home castle", [](json& d) { d["rivals"][0]["homeCastle"] = 7; }, "rivals[0].homeCastle",
         "no castle 7 (the level has 3)"},
        {"dangling hero castle", [](json& d) { d["hero"]["castle"] = 3; }, "hero.castle", "no castle 3"},
        {"hero castle owned by nobody", [](json& d) { d["hero"]["castle"] = 2; }, "hero.castle",
         "castle 2 is not owned by the hero"},
        {"home castle not a rival's", [](json& d) { d["rivals"][0]["homeCastle"] = 2; }, "rivals[0].homeCastle",
         "castle 2 is not a rival's castle"},
        {"rival castle without its rival",
         [](json& d) { d["castles"].push_back({{"owner", "rival"}, {"position", {-12, 8}}}); }, "castles[3].owner",
         "no rival names this castle"},
        {"two rivals, one home",
         [](json& d) { d["rivals"].push_back({{"color", "green"}, {"position", {5, 10}}, {"homeCastle", 1}}); },
         "rivals[1].homeCastle", "already the home of rivals[0]"},
        {"one colour twice",
         [](json& d) {
             // The neutral castle becomes a rival's, so the second rival has a valid home of its
             // own and the repeated colour is the first thing wrong.
             d["castles"][2]["owner"] = "rival";
             d["rivals"].push_back({{"color", "red"}, {"position", {10, 2}}, {"homeCastle", 2}});
         },
         "rivals[1].color", "already wears this colour"},
        {"neutral castle with a fill", [](json& d) { d["castles"][2]["fill"] = 10; }, "castles[2].fill",
         "a neutral castle always starts at -20"},
        {"start off the island", [](json& d) { d["rivals"][0]["position"] = {50, 50}; }, "rivals[0].position",
         "lies off the island"},
        {"spawn point in the sea", [](json& d) { d["powerUps"]["spawnPoints"][1] = {0, 30}; },
         "powerUps.spawnPoints[1]", "lies off the island"},
        {"start in a blocked area",
         [](json& d) {
             // The blocked square runs from -2 to 2 in x and from -12 to -8 in z, so it surrounds
             // the hero's start at (0, -10) but not its castle at (0, -15).
             d["navAreas"] = json::parse(R"([{"kind": "blocked", "outline": [[-2, -12], [2, -12], [2, -8], [-2, -8]]}])");
         },
         "hero.position", "stands in a blocked area"},
        {"spawn points on one spot", [](json& d) { d["powerUps"]["spawnPoints"][1] = {0.2, 0}; },
         "powerUps.spawnPoints[1]", "lies on spawnPoints[0]"},
        {"castles crowded", [](json& d) { d["castles"][2]["position"] = {2, 14}; }, "castles[2].position",
         "from castles[1]"},
        {"piles overlapping", [](json& d) { d["piles"][1]["position"] = {-7, 0}; }, "piles[1].position",
         "overlaps piles[0]"},
        {"pile radius too small", [](json& d) { d["piles"][0]["radius"] = 0.5; }, "piles[0].radius",
         "leaves bricks outside the pile"},
        {"pile with neither bricks nor slots", [](json& d) { d["piles"][0].erase("bricks"); }, "piles[0].bricks",
         "missing (or give 'slots')"},
        {"outline crossing itself",
         [](json& d) { d["island"]["outline"] = json::parse("[[-20, -20], [20, 20], [20, -20], [-20, 20]]"); },
         "island.outline", "crosses itself"},
        {"outline of two corners", [](json& d) { d["island"]["outline"] = json::parse("[[0, 0], [1, 1]]"); },
         "island.outline", "needs at least 3 entries"},
        {"fence without its end", [](json& d) { d["props"] = json::parse(R"([{"kind": "fence", "position": [0, 0]}])"); },
         "props[0].to", "missing"},
        {"spawner settings of the other kind", [](json& d) { d["powerUps"]["max"] = {{"health", 2}}; },
         "powerUps.max", "only the 'perKind' spawner"},
        {"pushing a rock", [](json& d) {
             d["props"] = json::parse(R"([{"kind": "rock", "position": [3, 3], "pushable": true}])");
         },
         "props[0].pushable", "only a barrel rolls"},
    };
    for (const Broken& b : cases) {
        // A fresh copy for each case keeps one change from leaking into the next.
        json doc = BaseLevel();
        b.change(doc);
        auto r = Read(doc);
        // One fault is enough to withhold the data, so a caller can't go on with a half-read
        // level.
        EXPECT_FALSE(r.data) << b.what << ": a broken level must give no data";
        ASSERT_FALSE(r.faults.empty()) << b.what;
        // Only the first fault is compared, because one change can cause others: a rival that
        // names a wrong castle also leaves its old castle without a rival.
        const LevelFault& f = r.faults.front();
        EXPECT_EQ(f.path, b.path) << b.what << ": " << f.ToString();
        EXPECT_NE(f.message.find(b.message), std::string::npos) << b.what << ": " << f.ToString();
        EXPECT_EQ(f.file, "LVL9.json") << b.what;
        // Even a missing field or a wrong root has to point at a line, although there is no value
        // of its own to point at.
        EXPECT_GT(f.line, 0) << b.what << ": " << f.ToString();
    }
}

TEST(LevelFile, FaultsPointAtTheLineAndColumnOfTheField) {
    // Written out by hand, since the positions checked below depend on every line break and space.
    // Adding or removing a line shifts them.
    const std::string text =
        "{\n"
        "  \"kind\": \"level\", \"format\": 1, \"name\": \"x\",\n"
        "  \"island\": {\"outline\": [[-20, -20], [20, -20], [20, 20], [-20, 20]]},\n"
        "  \"hero\": {\"position\": [0, -10], \"castle\": 0},\n"
        "  \"rivals\": [\n"
        "    {\"color\": \"red\", \"position\": [0, 10],\n"
        "     \"homeCastle\": 7}\n"
        "  ],\n"
        "  \"castles\": [{\"owner\": \"hero\", \"position\": [0, -15]}, {\"owner\": \"rival\", \"position\": [0, 15]}],\n"
        "  \"piles\": [{\"position\": [-8, 0], \"bricks\": 4}],\n"
        "  \"battle\": {\"seconds\": 120, \"refill\": {\"min\": 10}}\n"
        "}\n";
    auto r = LevelFile::ReadText(text, "levels/LVL2.json");
    ASSERT_EQ(r.faults.size(), 1u) << r.Summary();  // the reference is checked only once the file reads
    EXPECT_EQ(r.faults[0].ToString(), "levels/LVL2.json:11:30: battle.refill.max: missing");

    auto fixed = text;
    fixed.replace(fixed.find("\"min\": 10}"), 10, "\"min\": 10, \"max\": 20}");
    r = LevelFile::ReadText(fixed, "levels/LVL2.json");
    // The single wrong number gives two faults: castle 7 does not exist, and castle 1 is owned by
    // a rival although no rival names it.
    ASSERT_EQ(r.faults.size(), 2u) << r.Summary();
    EXPECT_EQ(r.faults[0].ToString(), "levels/LVL2.json:7:6: rivals[0].homeCastle: no castle 7 (the level has 2)");
    EXPECT_EQ(r.faults[1].path, "castles[1].owner");
    EXPECT_EQ(r.faults[1].line, 9);
}

TEST(LevelFile, TextThatIsNoLevelAtAll) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
        int line;
    };
    // The nested text is valid JSON with 40 lists inside each other, so only the depth limit can
    // refuse it. The long text is one byte over the limit and all spaces. Its message shows that
    // the size is checked before parsing, and its line is 0 because no place in the text is to
    // blame.
    const Case cases[] = {
        {"not JSON", "{\n  \"kind\": \"level\",\n  \"format\" 1\n}", "not valid JSON", 3},
        {"cut short", "{\"kind\": \"level\", \"island\": {", "not valid JSON", 1},
        {"empty", "", "not valid JSON", 1},
        {"nested too deep", "{\"props\": " + std::string(40, '[') + std::string(40, ']') + "}",
         "nested deeper than 12 levels", 1},
        {"too long", std::string(LevelFile::MaxFileBytes + 1, ' '), "a level file may hold at most", 0},
    };
    for (const Case& c : cases) {
        auto r = LevelFile::ReadText(c.text, "LVL1.json");
        EXPECT_FALSE(r.data) << c.what;
        // Text that fails this early gives one fault and nothing more, as there are no fields left
        // to check.
        ASSERT_EQ(r.faults.size(), 1u) << c.what;
        EXPECT_NE(r.faults[0].message.find(c.message), std::string::npos) << c.what << ": " << r.faults[0].ToString();
        EXPECT_EQ(r.faults[0].line, c.line) << c.what << ": " << r.faults[0].ToString();
    }
}

TEST(LevelFile, HugeCountsAreRefusedWithoutBuildingThem) {
    // 100000 props would be read as 100000 objects; the cap stops at the count.
    std::string text = BaseLevel().dump();
    std::string props = "\"props\": [";
    // The first entry goes in without a comma and the rest with one in front, which keeps the list
    // valid JSON.
    for (int i = 0; i < 100000; ++i) props += i ? ",{}" : "{}";
    props += "],";
    // Position 1 is just behind the opening brace, so the list becomes the first field and its
    // trailing comma joins it to the existing ones. The base level has no props, so the key is not
    // repeated.
    text.insert(1, props);
    auto r = LevelFile::ReadText(text, "LVL1.json");
    ASSERT_FALSE(r.faults.empty());
    EXPECT_EQ(r.faults[0].path, "props");
    EXPECT_NE(r.faults[0].message.find("at most 256"), std::string::npos);
    EXPECT_EQ(r.faults.size(), 1u) << "nothing inside the refused list is looked at";
}

TEST(LevelFile, AHopelessFileStopsAtAHundredFaults) {
    json doc = BaseLevel();
    doc["props"] = json::array();
    // 200 entries stay under the cap of 256 props, so the list is read entry by entry. Each holds
    // nothing but its kind, which yields more faults than the reader is willing to collect.
    for (int i = 0; i < 200; ++i) doc["props"].push_back({{"kind", "cloud"}});
    auto r = Read(doc);
    EXPECT_EQ(r.faults.size(), LevelFile::MaxFaults);
}

TEST(LevelFile, ReadsFilesAndNamesMissingOnes) {
    platform::test::TempDir dir;
    // The first argument is the path on disk and the second the name used in faults. This keeps
    // the temporary folder out of the message.
    auto r = LevelFile::ReadFile(dir.path() / "LVL4.json", "levels/LVL4.json");
    ASSERT_EQ(r.faults.size(), 1u);
    // No line or column follows the name, because there was no text to point into.
    EXPECT_EQ(r.faults[0].ToString(), "levels/LVL4.json: no such level file");

    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read back.
    std::ofstream(dir.path() / "LVL4.json") << BaseLevel().dump(1);
    r = LevelFile::ReadFile(dir.path() / "LVL4.json");
    ASSERT_TRUE(r.ok()) << r.Summary();
    // Without a display name, the file number still comes from the name in the path.
    EXPECT_EQ(r.data->fileNumber, 4);
}

TEST(LevelFile, FileNumbersAndAddresses) {
    EXPECT_EQ(LevelFile::FileNumberOf("LVL3.json"), 3);
    EXPECT_EQ(LevelFile::FileNumberOf("LVL12"), 12);
    // A missing number, zero, a leading zero, a letter, another prefix and another extension all
    // give 0. That makes 0 the answer for "not a level file", so no level can carry that number.
    for (const char* bad : {"LVL.json", "LVL0.json", "LVL03.json", "LVLx.json", "level3.json", "LVL3.txt"})
        EXPECT_EQ(LevelFile::FileNumberOf(bad), 0) << bad;
    EXPECT_EQ(LevelFile::Address(4), "LVL4");
    EXPECT_EQ(LevelFile::RelativePath(4), "levels/LVL4.json");
}

}  // namespace
