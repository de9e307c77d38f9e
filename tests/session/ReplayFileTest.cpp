/*
 * Turns one filled-in replay record into JSON and back, comparing values exactly, then spoils that
 * same JSON one place at a time and checks that Parse refuses it with a message naming the file
 * and the spot. The spoiling works on literal pieces of ToJson's output, so the writer's spacing,
 * number format and the values in Sample are tied to the table of cases: change one and the
 * matching pieces must follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "session/ReplayFile.h"
#include "support/TestWorld.h"

using platform::input::InputEvent;
using Type = platform::input::InputEvent::Type;

namespace {

// The record has to be valid as it stands, since each refusal must come from the one edit made to
// it. Its frames therefore run forward, and endFrame 40 lies beyond the last event at 9.
ReplayFile Sample() {
    ReplayFile f;
    // The largest 64-bit value, 18446744073709551615, would be rounded if the seed passed through
    // a double on its way.
    f.seed = std::numeric_limits<uint64_t>::max();
    f.variant = "MetaRanking";
    f.cohort = "Halftime";
    f.abTests = "Halftime,Tournament";
    f.ads = "none";
    f.battleSeconds = 30;
    f.devOutcome = "loss";
    f.screenWidth = 800;
    f.screenHeight = 1200;
    f.save = R"({"UserName":"Player","Progress":{"Money":7}})";
    // Each entry has a slot for every kind and Kind tells which one counts. The quote inside the
    // string makes the writer escape it.
    f.prefs = std::vector<ReplayFile::Pref>{{"A", ReplayFile::Pref::Kind::Int, 3, 0, ""},
                                            {"B", ReplayFile::Pref::Kind::Float, 0, 0.1f, ""},
                                            {"C", ReplayFile::Pref::Kind::String, 0, 0, "x\"y"}};
    // 0.1 + 0.2 is not quite 0.3 as a double, so a writer that cuts digits short fails the exact
    // comparison later.
    f.clock = {{1, true, 1.0 / 120.0}, {5, false, 0.1 + 0.2}, {6, true, 0.0166666}};
    InputEvent down;
    down.type = Type::FingerDown;
    down.finger = 0;
    // A fixed six decimals would turn 1e-7 into zero.
    down.position = {360.5f, 1e-7f};
    InputEvent stick;
    stick.type = Type::Stick;
    stick.stick = {-1, 0.3333333f};
    InputEvent key;
    key.type = Type::KeyDown;
    key.key = platform::input::Key::Space;
    // Two events share frame 2: repeated frames are fine for input, and their order must survive.
    f.input = {{2, down}, {2, stick}, {9, key}};
    f.endFrame = 40;
    f.battles = {R"({"battle":1,"outcome":"win"})"};
    return f;
}

}  // namespace

TEST(ReplayFile, WritesAndReadsBackEveryValueExactly) {
    const ReplayFile f = Sample();
    auto back = ReplayFile::Parse(f.ToJson(), "sample.json");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->seed, f.seed);
    EXPECT_EQ(back->variant, f.variant);
    EXPECT_EQ(back->cohort, f.cohort);
    EXPECT_EQ(back->abTests, f.abTests);
    EXPECT_EQ(back->ads, "none");
    EXPECT_EQ(back->battleSeconds, 30);
    EXPECT_EQ(back->devOutcome, "loss");
    EXPECT_EQ(back->screenWidth, 800);
    EXPECT_EQ(back->save, f.save);
    ASSERT_TRUE(back->prefs);
    ASSERT_EQ(back->prefs->size(), 3u);
    // Compared without a tolerance, so the text must carry enough digits to restore the same
    // float.
    EXPECT_EQ((*back->prefs)[1].floatValue, 0.1f);
    EXPECT_EQ((*back->prefs)[2].stringValue, "x\"y");
    ASSERT_EQ(back->clock.size(), 3u);
    for (size_t i = 0; i < f.clock.size(); ++i) {
        EXPECT_EQ(back->clock[i].frame, f.clock[i].frame);
        EXPECT_EQ(back->clock[i].isStep, f.clock[i].isStep);
        EXPECT_EQ(back->clock[i].value, f.clock[i].value);  // bit for bit
    }
    ASSERT_EQ(back->input.size(), 3u);
    EXPECT_EQ(back->input[0].event.position.x, 360.5f);
    EXPECT_EQ(back->input[0].event.position.y, 1e-7f);
    EXPECT_EQ(back->input[1].event.type, Type::Stick);
    EXPECT_EQ(back->input[1].event.stick.y, 0.3333333f);
    EXPECT_EQ(back->input[2].event.key, platform::input::Key::Space);
    EXPECT_EQ(back->input[2].frame, 9);
    EXPECT_EQ(back->endFrame, 40);
    ASSERT_EQ(back->battles.size(), 1u);
    EXPECT_NE(back->battles[0].find("\"outcome\":\"win\""), std::string::npos);

    // Nothing given reads as nothing given.
    ReplayFile bare = Sample();
    bare.cohort.reset();
    bare.save.reset();
    bare.prefs.reset();
    auto b = ReplayFile::Parse(bare.ToJson(), "bare.json");
    ASSERT_TRUE(b) << b.error();
    EXPECT_FALSE(b->cohort || b->save || b->prefs);
}

TEST(ReplayFile, AFaultyFileIsRefusedWithTheFileAndTheFieldNamed) {
    platform::test::LogCapture quiet;
    const std::string good = Sample().ToJson();
    // Replaces the first match in a fresh copy, so edits never add up. A piece that is not found
    // fails the test; otherwise the case would hand Parse the good text.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // EXPECT_NE does not stop the lambda, and replace at npos would throw.
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    // Indexes in the messages count from zero. Moving input[2] from frame 9 to 1 puts it behind
    // input[1] at 2, which is refused; clock[1] moved from 5 to 1 merely equals clock[0], and that
    // is refused too, so clock frames must strictly rise. The key case renames the old value to
    // "k" to keep the JSON well formed.
    struct Case {
        std::string text;
        const char* says;
    } cases[] = {
        {"{\"format\": \"bricksiege-replay\", \"version\": 1,", "bad.json:1:"},  // cut short
        {"[1, 2]", "expected an object"},
        {with("\"bricksiege-replay\"", "\"other\""), "field 'format'"},
        {with("\"version\": 1", "\"version\": 2"), "field 'version': is 2; this build reads version 1"},
        {with("\"seed\": 18446744073709551615", "\"seed\": -4"), "field 'seed'"},
        {with("\"ads\":\"none\"", "\"ads\":\"maybe\""), "field 'sdk.ads'"},
        {with("\"width\":800", "\"width\":0"), "field 'screen.width'"},
        {with("{\"frame\":5,\"time\"", "{\"frame\":1,\"time\""), "field 'clock[1].frame'"},
        {with("\"step\":0.008333333333333333", "\"step\":\"fast\""), "field 'clock[0].step'"},
        {with("\"type\":\"stick\"", "\"type\":\"wiggle\""), "field 'input[1].type'"},
        {with("\"x\":360.5", "\"x\":\"left\""), "field 'input[0].x'"},
        {with("\"frame\":9", "\"frame\":1"), "field 'input[2].frame': goes back"},
        {with("\"type\":\"key_down\",\"key\":", "\"type\":\"key_down\",\"key\":9999,\"k\":"), "field 'input[2].key'"},
        {with("\"x\":-1.0", "\"x\":-3.0"), "field 'input[1]': stick axes"},
        {with("\"end_frame\": 40", "\"end_frame\": 3"), "field 'end_frame'"},
        {with("{\"key\":\"B\",\"float\"", "{\"key\":\"B\",\"int\":1,\"float\""), "field 'start.prefs[1]'"},
        {with("\"battles\": [", "\"battles\": [3,"), "field 'battles[0]'"},
    };
    for (const Case& c : cases) {
        auto r = ReplayFile::Parse(c.text, "bad.json");
        // Stops here if a bad text is accepted, because the next lines read the error.
        ASSERT_FALSE(r) << c.says;
        // rfind from position 0 can match at the very start alone, so the file name must come
        // first.
        EXPECT_EQ(r.error().rfind("bad.json", 0), 0u) << r.error();
        EXPECT_NE(r.error().find(c.says), std::string::npos) << "wanted '" << c.says << "' in: " << r.error();
    }
}
