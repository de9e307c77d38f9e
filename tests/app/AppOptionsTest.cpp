/*
 * Tests the command line through what a caller sees: the options and error text from ParseOptions,
 * and the text of HelpText. An empty error means the arguments were accepted. The tests go from
 * single flags, through the limits of the numeric options, to one long command line followed by
 * the defaults and a set of refused arguments.
 */
#include <gtest/gtest.h>

#include "main/AppOptions.h"

using namespace app;

TEST(AppOptions, DeveloperSwitchesAreFlagsListedInTheHelp) {
    ParseResult r = ParseOptions({"--ab-debug", "--ads-ignore-pacing", "--autoplay"});
    // Stops the test on a parse error, since the option checks below would then only add noise.
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.options.abDebug);
    EXPECT_TRUE(r.options.adsIgnorePacing);
    EXPECT_TRUE(r.options.autoplay);
    // -1 means that no frame count was given, which keeps it apart from --frames 0, a valid
    // request.
    EXPECT_EQ(r.options.frames, -1);

    ParseResult none = ParseOptions({});
    EXPECT_FALSE(none.options.abDebug);
    EXPECT_FALSE(none.options.adsIgnorePacing);

    // A flag takes no value, and a longer word that merely begins with a flag's name must not pass
    // for it.
    EXPECT_FALSE(ParseOptions({"--ab-debug=yes"}).error.empty());
    EXPECT_FALSE(ParseOptions({"--ab-debugger"}).error.empty());

    const std::string help = HelpText();
    // The space after the name makes the search match the whole option, so a longer name with the
    // same beginning would not satisfy it.
    EXPECT_NE(help.find("--ab-debug "), std::string::npos);
    EXPECT_NE(help.find("--ads-ignore-pacing "), std::string::npos);
}

// Limits are tried on both sides: 1000000000 frames pass and 1000000001 fail. Values come both as
// a separate argument and after an equals sign, and an expected error may be just a part of the
// full message.
TEST(AppOptions, NumbersAreCheckedAgainstTheirRealLimits) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: accepted
    } cases[] = {
        {{"--frames", "0"}, ""},
        {{"--frames=1000000000"}, ""},
        {{"--frames", "1000000001"}, "--frames needs a whole number from 0 to 1000000000, not '1000000001'"},
        {{"--frames", "-3"}, "--frames needs a whole number from 0 to 1000000000, not '-3'"},
        {{"--frames", "+3"}, "not '+3'"},
        {{"--frames", "12x"}, "not '12x'"},
        {{"--frames"}, "--frames needs a value (N)"},
        {{"--seed", "18446744073709551615"}, ""},
        {{"--seed", "18446744073709551616"},
         "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {{"--seed", "-1"}, "from 0 to 18446744073709551615"},
        {{"--seed="}, "not ''"},
        {{"--save-every", "1"}, ""},
        {{"--save-every", "1000000"}, ""},
        {{"--save-every", "0"}, "--save-every needs a whole number from 1 to 1000000, not '0'"},
        {{"--save-every", "1000001"}, "not '1000001'"},
    };
    for (const auto& c : cases) {
        ParseResult r = ParseOptions(c.args);
        // Searching for an empty string succeeds in any text, so accepted cases need their own
        // branch that requires no error at all.
        if (std::string(c.error).empty())
            EXPECT_TRUE(r.error.empty()) << c.args[0] << ": " << r.error;
        else
            EXPECT_NE(r.error.find(c.error), std::string::npos) << c.args[0] << ": " << r.error;
    }
    EXPECT_EQ(ParseOptions({"--frames", "1000000000"}).options.frames, 1000000000);
    // This is 2^64 - 1, the largest 64-bit value. Reading it back shows that it arrives whole,
    // which passing through a signed type or a double would not allow.
    EXPECT_EQ(ParseOptions({"--seed", "18446744073709551615"}).options.seed, UINT64_MAX);
    AppOptions soak = ParseOptions({"--save-every", "3", "--save-log", "side.log"}).options;
    EXPECT_EQ(soak.saveEvery, 3);
    EXPECT_EQ(soak.saveLog, "side.log");
    // 0 marks the option as absent; the table above shows that it is refused as a given value, so
    // the two cannot be confused.
    EXPECT_EQ(ParseOptions({}).options.saveEvery, 0);
}

// Flags and both value forms are mixed on one line, so an option that took one argument too many
// or too few would upset those after it.
TEST(AppOptions, EveryOptionKeepsItsMeaning) {
    ParseResult r = ParseOptions({"--headless", "--autoplay",     "--frames",
                                  "7",          "--seed=9",       "--data-dir",
                                  "d",          "--assets-dir=a", "--log-level",
                                  "warning",    "--screenshot",   "s.png",
                                  "--scene",    "gallery",        "--cohort",
                                  "C",          "--ab-tests",     "x,y",
                                  "--ads",      "skip",           "--ads-ignore-pacing",
                                  "--ab-debug", "--dump-save",    "--dump-prefs",
                                  "--reset",    "--yes",          "--help",
                                  "--version"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    const AppOptions& o = r.options;
    EXPECT_TRUE(o.headless && o.autoplay && o.adsIgnorePacing && o.abDebug && o.dumpSave && o.dumpPrefs &&
                o.reset && o.yes && o.help && o.version);
    EXPECT_EQ(o.frames, 7);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.logLevel, "warning");
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.scene, "gallery");
    EXPECT_EQ(o.cohort, "C");
    EXPECT_EQ(o.abTests, "x,y");
    EXPECT_EQ(o.ads, "skip");

    AppOptions defaults = ParseOptions({}).options;
    EXPECT_EQ(defaults.frames, -1);
    EXPECT_FALSE(defaults.seed);
    EXPECT_EQ(defaults.logLevel, "info");
    EXPECT_EQ(defaults.ads, "watch");
    // Covers unknown words for options with a fixed choice, a value given to a flag, a short form,
    // and a bare word without dashes.
    for (const char* bad : {"--ads=maybe", "--log-level=loud", "--headless=1", "-h", "frames"})
        EXPECT_FALSE(ParseOptions({bad}).error.empty()) << bad;

    // The help lists each option with the placeholder of its value.
    const std::string help = HelpText();
    // The leading spaces and the one after the placeholder pin the start of each entry, so the
    // placeholder has to follow its option directly.
    for (const char* line : {"  --frames N ", "  --seed N ", "  --data-dir DIR ", "  --log-level LEVEL ",
                             "  --ads MODE ", "  --dump-prefs ", "  --yes "})
        EXPECT_NE(help.find(line), std::string::npos) << line;
    // The help has to state the same upper limit that the error messages quote.
    EXPECT_NE(help.find("0 to 1000000000"), std::string::npos);
}
