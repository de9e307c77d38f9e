#include <gtest/gtest.h>

#include "main/AppOptions.h"

using namespace app;

TEST(AppOptions, DeveloperSwitchesAreFlagsListedInTheHelp) {
    ParseResult r = ParseOptions({"--ab-debug", "--ads-ignore-pacing", "--autoplay"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.options.abDebug);
    EXPECT_TRUE(r.options.adsIgnorePacing);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.frames, -1);

    ParseResult none = ParseOptions({});
    EXPECT_FALSE(none.options.abDebug);
    EXPECT_FALSE(none.options.adsIgnorePacing);

    EXPECT_FALSE(ParseOptions({"--ab-debug=yes"}).error.empty());
    EXPECT_FALSE(ParseOptions({"--ab-debugger"}).error.empty());

    const std::string help = HelpText();
    EXPECT_NE(help.find("--ab-debug "), std::string::npos);
    EXPECT_NE(help.find("--ads-ignore-pacing "), std::string::npos);
}
