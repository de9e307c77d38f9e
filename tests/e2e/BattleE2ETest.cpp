// Whole battles played by the bot in the built binary, headless, each in a data folder of
// its own: what the summary lines say and what the save file holds afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The status stays -1 when the command did not exit normally. A line that starts like a summary
// but does not parse is kept in battles as a discarded value, so it still counts towards the size.
struct RunResult {
    int status = -1;
    std::string out, err;
    std::vector<json> battles;  // the summary lines of stdout, in order
};

// Binary mode keeps the bytes as they are, which the comparisons of save files rely on. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The binary headless with `args`; stdout and stderr kept apart.
RunResult Bricksiege(const platform::test::TempDir& scratch, const std::string& args) {
    // Runs that share a scratch folder overwrite these two files. Their text is copied into the
    // result before returning, so earlier results stay usable.
    const fs::path out = scratch.path() / "stdout.txt", err = scratch.path() / "stderr.txt";
    // SDL's dummy drivers let the binary run without a screen or a sound device. The single quotes
    // keep a path with spaces in one piece for the shell, and callers quote the paths inside args
    // in the same way.
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '") + BRICKSIEGE_BIN + "' " +
                            args + " > '" + out.string() + "' 2> '" + err.string() + "'";
    RunResult r;
    const int st = std::system(cmd.c_str());
    // std::system returns a wait status and not the exit code: on Linux an exit with 3 arrives as
    // 768, and WEXITSTATUS turns it back into 3.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') r.battles.push_back(json::parse(line, nullptr, false));
    return r;
}

// A player's data folder and the runs made in it.
class Player {
public:
    // Begins with a space so that it can be appended to other arguments. The data lives in a
    // subfolder, which lets a test put recordings beside it in dir.
    std::string data() const { return " --data-dir '" + (dir.path() / "data").string() + "'"; }
    // Runs of one Player share the data folder, so a later run starts from the save that the
    // earlier one left.
    RunResult Play(const std::string& args) { return Bricksiege(scratch, "--headless --autoplay " + args + data()); }
    RunResult Tool(const std::string& args) { return Bricksiege(scratch, args + data()); }
    json Save() {
        RunResult dump = Tool("--dump-save");
        EXPECT_EQ(dump.status, 0) << dump.err;
        // The dump is the whole of stdout, so it is parsed as one document and not picked up line
        // by line.
        return json::parse(dump.out, nullptr, false);
    }
    fs::path SaveFile() const { return dir.path() / "data" / "PlayerProgress_{0}.dat"; }

    // The output files go to a folder of their own and stay out of the player's.
    platform::test::TempDir dir, scratch;
};

// Keeps at most the last 2000 bytes of stderr: with 2500 bytes the text starts at offset 500, with
// fewer it starts at 0.
std::string Show(const RunResult& r) {
    return "exit " + std::to_string(r.status) + "\nstdout:\n" + r.out + "stderr (end):\n" +
           r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
}

}  // namespace

TEST(BattleE2E, AWinRaisesTheSavedLevelByOneAndOnlyTheFirstLevelGoesStraightIntoTheNextBattle) {
    {
        Player p;
        // The developer shortcut's win, through the win routine and its result screen.
        RunResult run = p.Play("--battles 2 --dev-outcome win --dev-outcome-after 4");
        ASSERT_EQ(run.status, 0) << Show(run);
        // An ASSERT, because the entries are indexed right below and a short list would be read
        // past its end.
        ASSERT_EQ(run.battles.size(), 2u) << Show(run);
        const json& first = run.battles[0];
        EXPECT_EQ(first["outcome"], "win");
        EXPECT_EQ(first["level"], 1);
        EXPECT_EQ(first["level_after"], 2);
        // A saved level below 3 plays on in the Game scene; level 3 is reached from the menu world.
        EXPECT_EQ(first["next_scene"], "Game");
        const json& second = run.battles[1];
        EXPECT_EQ(second["level"], 2);
        EXPECT_EQ(second["level_after"], 3);
        EXPECT_EQ(second["next_scene"], "Meta");
        // This starts the binary once more to dump the save, so the level is checked in the file
        // as well as in the summary line.
        EXPECT_EQ(p.Save()["Progress"]["Level"], 3);
    }
    {
        Player p;
        // Starting at level 5 covers the other side of the rule: the saved level becomes 6, which
        // is not below 3, so even the first battle of a run leads to the menu world.
        RunResult run = p.Play("--start-level 5 --dev-outcome win --dev-outcome-after 4");
        ASSERT_EQ(run.status, 0) << Show(run);
        ASSERT_EQ(run.battles.size(), 1u) << Show(run);
        EXPECT_EQ(run.battles[0]["level"], 5);
        EXPECT_EQ(run.battles[0]["level_after"], 6);
        EXPECT_EQ(run.battles[0]["next_scene"], "Meta");
        EXPECT_EQ(p.Save()["Progress"]["Level"], 6);
    }
}

TEST(BattleE2E, ALossWithNoAdvertForTheReviveSavesNothing) {
    Player p;
    // A short run without a battle creates the save, so there is a file to compare with. Without
    // it both reads would be empty and equal.
    ASSERT_EQ(p.Tool("--headless --frames 10").status, 0);
    const std::string before = ReadAll(p.SaveFile());
    ASSERT_FALSE(before.empty());
    RunResult run = p.Play("--ads none --dev-outcome loss --dev-outcome-after 3");
    ASSERT_EQ(run.status, 0) << Show(run);
    ASSERT_EQ(run.battles.size(), 1u) << Show(run);
    const json& b = run.battles[0];
    EXPECT_EQ(b["outcome"], "loss");
    EXPECT_EQ(b["hero_deaths"], 1);
    EXPECT_EQ(b["revived"], 0);
    EXPECT_EQ(b["level_after"], 1);
    EXPECT_EQ(b["coins_after"], b["coins_before"]);
    // Comparing bytes covers the members that the summary line does not report.
    EXPECT_EQ(ReadAll(p.SaveFile()), before);
}

TEST(BattleE2E, TheReviveByAdvertBringsTheHeroBackOnce) {
    Player p;
    // A hero of one health point: after the revive the next hit is the last.
    RunResult run = p.Play("--ads watch --hero-health 1 --battle-seconds 60 --dev-outcome loss --dev-outcome-after 3");
    ASSERT_EQ(run.status, 0) << Show(run);
    ASSERT_EQ(run.battles.size(), 1u) << Show(run);
    const json& b = run.battles[0];
    // The revive is given once: when the hero falls a second time, hero_deaths reaches 2 while
    // this stays at 1.
    EXPECT_EQ(b["revived"], 1);
    EXPECT_NE(b["outcome"], "win");
    // Down once and back, then either down for good (a loss) or still up when the clock ran out.
    EXPECT_EQ(b["hero_deaths"], b["outcome"] == "loss" ? 2 : 1) << b.dump();
}

TEST(BattleE2E, ATimeUpPaysFiftyCoinsAndKeepsTheLevel) {
    Player p;
    RunResult run = p.Play("--seed 4 --battle-seconds 12");
    ASSERT_EQ(run.status, 0) << Show(run);
    ASSERT_EQ(run.battles.size(), 1u) << Show(run);
    const json& b = run.battles[0];
    EXPECT_EQ(b["outcome"], "timeup");
    EXPECT_EQ(b["seed"], 4);
    // Game time moves in steps, so the end need not fall on exactly 12 seconds.
    EXPECT_NEAR(b["battle_seconds"].get<double>(), 12.0, 0.05);
    EXPECT_EQ(b["coins_before"], 0);
    EXPECT_EQ(b["coins_after"], 50);
    EXPECT_EQ(b["level_after"], 1);
    // The bot did play: it gathered bricks.
    EXPECT_GT(b["bricks_collected"].get<int>(), 0);
    const json save = p.Save();
    // The new folder starts with 0 coins, so the save holds just the 50 paid for the time up.
    EXPECT_EQ(save["Progress"]["Money"], 50);
    EXPECT_EQ(save["Progress"]["Level"], 1);
}

TEST(BattleE2E, ABattleWithoutAnOutcomeInTimeStopsTheRunAsStalled) {
    Player p;
    // The battle would last 600 seconds, far beyond the stall limit of 20, so the limit is reached
    // first.
    RunResult run = p.Play("--battle-seconds 600 --stall-seconds 20");
    EXPECT_EQ(run.status, 3) << Show(run);
    // A summary line belongs to a finished battle, so a stalled one adds none.
    EXPECT_TRUE(run.battles.empty());
    EXPECT_NE(run.err.find("bricksiege: battle 1 stalled: no outcome within 20 s of game time"), std::string::npos)
        << Show(run);
}

TEST(BattleE2E, AReplayOfARecordedBotRunPlaysTheSameBattlesBitForBit) {
    Player p;
    const fs::path file = p.dir.path() / "run.replay.json";
    // Level 3 is the lowest at which a battle is followed by the menu world, and two battles are
    // needed to have the way through it recorded.
    RunResult recorded = p.Play("--seed 11 --battles 2 --battle-seconds 15 --start-level 3 --record '" + file.string() + "'");
    ASSERT_EQ(recorded.status, 0) << Show(recorded);
    ASSERT_EQ(recorded.battles.size(), 2u) << Show(recorded);
    // The second battle came through the menu world: its tap is in the recording too.
    EXPECT_EQ(recorded.battles[0]["next_scene"], "Meta");

    platform::test::TempDir scratch;
    // No data folder is passed here, since the replay brings its own starting state.
    RunResult replayed = Bricksiege(scratch, "--headless --replay '" + file.string() + "'");
    ASSERT_EQ(replayed.status, 0) << Show(replayed);
    ASSERT_EQ(replayed.battles.size(), 2u) << Show(replayed);
    // Whole summary objects are compared, the state hash included, so a difference in any reported
    // value fails.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(replayed.battles[i], recorded.battles[i]) << i;

    // Another seed is another battle, so the hash tells them apart.
    Player other;
    RunResult different = other.Play("--seed 12 --battle-seconds 15 --start-level 3");
    ASSERT_EQ(different.battles.size(), 1u) << Show(different);
    // If the hash were the same for every battle, the comparison above would prove little.
    EXPECT_NE(different.battles[0]["state_hash"], recorded.battles[0]["state_hash"]);

    // A replay starts from its own data: a player's folder is never written over.
    RunResult refused = Bricksiege(scratch, "--headless --replay '" + file.string() + "'" + p.data());
    // Exit code 2 means that the run was refused before playing, as with a bad replay file. A
    // stall gives 3 and a replay that went differently gives 4.
    EXPECT_EQ(refused.status, 2) << Show(refused);
    EXPECT_NE(refused.err.find("already holds player data"), std::string::npos) << Show(refused);

    // Tampered input makes another battle, which the replay reports.
    std::string text = ReadAll(file);
    const auto at = text.find("\"type\":\"move\"");
    ASSERT_NE(at, std::string::npos);
    const auto x = text.find("\"x\":", at);
    // Replaces the four characters of the name and colon with the same text plus a 1, which puts a
    // digit in front of the number: 300 becomes 1300. The file still parses, so the replay plays
    // it and finds the difference itself.
    text.replace(x, 4, "\"x\":1");
    const fs::path tampered = p.dir.path() / "tampered.json";
    { std::ofstream(tampered, std::ios::binary) << text; }
    RunResult differs = Bricksiege(scratch, "--headless --replay '" + tampered.string() + "'");
    EXPECT_EQ(differs.status, 4) << Show(differs);
    EXPECT_NE(differs.err.find("differs from its recording at battle 1"), std::string::npos) << Show(differs);
}

TEST(BattleE2E, ABadReplayFileIsRefusedWithItsNameAndFieldAndExitCodeTwo) {
    platform::test::TempDir dir;
    // The cases get a little further each time: no file, no content, JSON of the wrong kind, a
    // version that is not accepted, and at last a full set of fields with one of the wrong type. A
    // null text means that the file is not created.
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    } cases[] = {
        {"missing.json", nullptr, "missing.json: no such replay file"},
        {"empty.json", "", "empty.json"},
        {"list.json", "[]", "list.json: expected an object"},
        {"version.json", R"({"format":"bricksiege-replay","version":9})", "field 'version': is 9"},
        {"seed.json",
         R"({"format":"bricksiege-replay","version":1,"seed":"x","variant":"Control1","sdk":{},"dev":{},"screen":{},
             "windowed":false,"start":{"save":null,"prefs":null},"clock":[],"input":[],"end_frame":0,"battles":[]})",
         "field 'seed'"},
    };
    for (const Case& c : cases) {
        // The folder also takes the output of the run, which is possible because no case is named
        // stdout.txt or stderr.txt.
        const fs::path file = dir.path() / c.name;
        if (c.text) std::ofstream(file, std::ios::binary) << c.text;
        RunResult run = Bricksiege(dir, "--headless --replay '" + file.string() + "'");
        EXPECT_EQ(run.status, 2) << c.name << "\n" << Show(run);
        EXPECT_NE(run.err.find("bricksiege: bad replay: "), std::string::npos) << Show(run);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << "\n" << Show(run);
    }
}

TEST(BattleE2E, TheBalanceLabPlaysEachSeedOfEachLevelAndWritesItsTable) {
    platform::test::TempDir dir;
    const fs::path out = dir.path() / "balance.json";
    RunResult lab = Bricksiege(dir, "--balance --levels 1-2 --battles 2 --jobs 2 --battle-seconds 10 --balance-out '" +
                                  out.string() + "'");
    ASSERT_EQ(lab.status, 0) << Show(lab);
    EXPECT_NE(lab.out.find("level  battles"), std::string::npos) << lab.out;
    const json doc = json::parse(ReadAll(out), nullptr, false);
    ASSERT_TRUE(doc.is_object()) << ReadAll(out);
    ASSERT_EQ(doc["levels"].size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const json& row = doc["levels"][i];
        EXPECT_EQ(row["level"], i + 1);
        EXPECT_EQ(row["battles"], 2);
        EXPECT_EQ(row["failed"], 0);
        // With two battles a rate is 0, 0.5 or 1, and no battle failed, so the three outcomes must
        // add up to the whole.
        EXPECT_DOUBLE_EQ(row["win_rate"].get<double>() + row["loss_rate"].get<double>() +
                             row["timeup_rate"].get<double>(),
                         1.0);
    }
    // Every seed of every level came back once, each at its own level.
    std::vector<std::pair<int, uint64_t>> seen;
    for (const json& b : doc["battles"]) seen.emplace_back(b["level"].get<int>(), b["seed"].get<uint64_t>());
    // Two jobs work side by side, so the order of the battles is not relied on. Two levels with
    // two battles give four pairs, and a seed played twice or left out would show in the sorted
    // list.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::pair<int, uint64_t>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
}
