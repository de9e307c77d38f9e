/*
 * Runs the built game as a separate process and judges it by its exit code, its standard output
 * and the files it leaves behind. Each test that needs data passes its own temporary folder, and
 * state passes from one run to the next only through that folder. Several tests therefore start
 * with a short run that creates the record, change or delete it, and run the binary again. The
 * dump options serve to look at the stored state from outside.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// The status is the exit code, or -1 if the process could not be started or did not exit normally,
// so a crash never looks like success.
struct Outcome {
    int status;
    std::string out;
};

// Runs the built binary headless with a data folder; stdout is captured.
Outcome Bricksiege(const std::string& args, const std::string& stdinText = {}) {
    // The variables stand directly before the binary, behind the pipe if there is one, so they
    // apply to the game and not to printf.
    std::string cmd = std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ");
    // The text passes through printf inside single quotes: an escape such as \n becomes a real
    // line break, and a quote or percent sign would not arrive as written.
    if (!stdinText.empty()) cmd = "printf '" + stdinText + "' | " + cmd;
    cmd += std::string("'") + BRICKSIEGE_BIN + "' " + args + " 2>/dev/null";
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    // Output is read to its end before pclose, so a long output cannot block the child on a full
    // pipe. Appending by count keeps zero bytes.
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A file that cannot be opened gives an empty string, so a search in it simply finds nothing.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kDefaultJson =
    R"({"UserName":"Player","Progress":{"Money":0,"XP":0,"Level":1,"CurrnetHealth":100,"MaxHealth":100},"User_Config":{"Music":false,"Vibration":false}})";

}  // namespace

TEST(Bricksiege, AFirstHeadlessRunLeavesTheRecordThePreferencesAndALog) {
    platform::test::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    Outcome run = Bricksiege("--headless --frames 600" + data);
    ASSERT_EQ(run.status, 0);

    // Fatal on purpose, as the checks of the first and last byte below need a file with content.
    ASSERT_TRUE(fs::exists(dir.path() / "PlayerProgress_{0}.dat"));
    std::string save = ReadAll(dir.path() / "PlayerProgress_{0}.dat");
    EXPECT_NE(save.find(kDefaultJson), std::string::npos);
    EXPECT_EQ(save.front(), '\0');
    EXPECT_EQ(save.back(), '\x0b');

    std::string log = ReadAll(dir.path() / "bricksiege.log");
    EXPECT_NE(log.find("Scene 'Opening' started"), std::string::npos);
    EXPECT_NE(log.find("Scene 'Game' started"), std::string::npos);

    Outcome prefs = Bricksiege("--dump-prefs" + data);
    ASSERT_EQ(prefs.status, 0);
    // Parsing without exceptions turns bad output into a discarded value, which the next line
    // reports together with the text.
    auto j = nlohmann::json::parse(prefs.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << prefs.out;
    // A missing key reads as null here, which is not equal to 1, so it fails the check without
    // throwing.
    for (const char* key : {"AppLoading", "UserContent", "NewUI"}) EXPECT_EQ(j[key]["value"], 1) << key;

    Outcome dump = Bricksiege("--dump-save" + data);
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, kDefaultJson + "\n");

    // The progression start of the first battle reached the analytics journal.
    EXPECT_NE(ReadAll(dir.path() / "analytics.jsonl").find(R"("status":"start")"), std::string::npos);
}

TEST(Bricksiege, ResetAsksFirstAndThenDeletesThePlayersData) {
    platform::test::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    ASSERT_EQ(Bricksiege("--headless --frames 10" + data).status, 0);

    // The doubled backslash leaves the escape for printf, so the game reads the answer n followed
    // by a line break. Declining has to give a failing exit code and keep the file.
    EXPECT_NE(Bricksiege("--reset" + data, "n\\n").status, 0);
    EXPECT_TRUE(fs::exists(dir.path() / "PlayerProgress_{0}.dat"));

    EXPECT_EQ(Bricksiege("--reset --yes" + data).status, 0);
    EXPECT_FALSE(fs::exists(dir.path() / "PlayerProgress_{0}.dat"));
    // Dumping only reads: after a reset it fails instead of creating a new default record.
    EXPECT_NE(Bricksiege("--dump-save" + data).status, 0);
    auto j = nlohmann::json::parse(Bricksiege("--dump-prefs" + data).out, nullptr, false);
    EXPECT_TRUE(j.is_object() && j.empty());
}

TEST(Bricksiege, AnUnreadableSaveDoesNotStopTheStart) {
    platform::test::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    // Makes the folder that of a returning player, so the next run meets the damaged file and not
    // a first start.
    ASSERT_EQ(Bricksiege("--headless --frames 10" + data).status, 0);
    { std::ofstream(dir.path() / "PlayerProgress_{0}.dat", std::ios::binary | std::ios::trunc) << "garbage"; }
    ASSERT_EQ(Bricksiege("--headless --frames 60" + data).status, 0);
    EXPECT_EQ(Bricksiege("--dump-save" + data).out, kDefaultJson + "\n");
    // Exactly one copy may appear: none would mean the old bytes were lost, and more would mean
    // the replacement record was set aside as well.
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("PlayerProgress_{0}.dat.unreadable-", 0) == 0) {
            ++kept;
            EXPECT_EQ(ReadAll(e.path()), "garbage");
        }
    EXPECT_EQ(kept, 1);
}

TEST(Bricksiege, HeadlessAutoplayMakesOneRoundTripAndSaysWhatHappened) {
    struct Case {
        const char* args;
        const char* summary;
    } cases[] = {
        // The first interstitial is not due yet after a few seconds.
        {"", "Autoplay: scenes Opening > Game > Meta > Game; adverts shown 0; round trip done"},
        {"--ads-ignore-pacing",
         "Autoplay: scenes Opening > Game > Meta > Game; adverts shown 1 (FS_OnWin); round trip done"},
        {"--ads-ignore-pacing --ads none", "adverts shown 0; round trip done"},
        // The bot picks the variant from the tester's list first.
        {"--ab-debug", "Autoplay: scenes Opening > Game > Meta > Game; adverts shown 0; round trip done"},
        // Given a frame count, the run lasts exactly that long.
        {"--frames 900", "round trip done after 900 frames"},
    };
    // Each case gets a new folder, so neither the record nor the advert timing of one run can
    // influence the next.
    for (const auto& c : cases) {
        platform::test::TempDir dir;
        Outcome run = Bricksiege(std::string("--headless --autoplay ") + c.args + " --data-dir '" +
                                 dir.path().string() + "'");
        EXPECT_EQ(run.status, 0) << c.args;
        EXPECT_NE(run.out.find(c.summary), std::string::npos) << c.args << "\n" << run.out;
        // A single line break means the summary is the whole standard output; log lines must not
        // mix into it.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << c.args << "\n" << run.out;
        // Both visits of the Game scene reported their start.
        std::string journal = ReadAll(dir.path() / "analytics.jsonl");
        size_t starts = 0;
        // Each search begins one character after the last hit, which counts the matches until none
        // is left. The route enters Game twice, so two are expected.
        for (size_t at = journal.find(R"("status":"start")"); at != std::string::npos;
             at = journal.find(R"("status":"start")", at + 1))
            ++starts;
        EXPECT_EQ(starts, 2u) << c.args;
    }
}

TEST(Bricksiege, HeadlessAutoplayFromTheMenuWorldGoesThereAndBack) {
    platform::test::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    ASSERT_EQ(Bricksiege("--headless --frames 10" + data).status, 0);
    // Level 3 starts in the Meta scene; the digit keeps the record's string length.
    const fs::path save = dir.path() / "PlayerProgress_{0}.dat";
    // The file is patched as raw bytes. Level 10 instead of 3 would add a byte, and the length
    // stored in the stream would no longer match.
    std::string record = ReadAll(save);
    auto at = record.find(R"("Level":1)");
    ASSERT_NE(at, std::string::npos);
    // The searched text is nine characters long with the digit last, so it sits at offset 8 from
    // the match.
    record[at + 8] = '3';
    { std::ofstream(save, std::ios::binary | std::ios::trunc) << record; }

    Outcome run = Bricksiege("--headless --autoplay --ads-ignore-pacing" + data);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Autoplay: scenes Opening > Meta > Game > Meta; adverts shown 1 (FS_OnWin); "
                           "round trip done"),
              std::string::npos)
        << run.out;
    EXPECT_NE(ReadAll(dir.path() / "analytics.jsonl")
                  .find(R"("format":"interstitial","kind":"ad","placement":"FS_OnWin","watched":true)"),
              std::string::npos);
}

TEST(Bricksiege, StartsInANamedSceneAndRefusesAnUnknownOne) {
    platform::test::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    EXPECT_EQ(Bricksiege("--headless --scene gallery --frames 30" + data).status, 0);
    EXPECT_NE(ReadAll(dir.path() / "bricksiege.log").find("Scene 'gallery' started"), std::string::npos);
    // An unknown scene ends with 1, apart from the 2 used for arguments that cannot be parsed.
    EXPECT_EQ(Bricksiege("--headless --scene nowhere --frames 30" + data).status, 1);
}

TEST(Bricksiege, BadArgumentsAreRefusedWithExitCodeTwo) {
    // Covers a missing value, a negative count, a value that is not a number, two unknown choices
    // and an unknown option.
    for (const char* args :
         {"--frames", "--frames -3", "--seed x", "--ads maybe", "--log-level loud", "--nope"})
        EXPECT_EQ(Bricksiege(std::string("--headless ") + args).status, 2) << args;
}
