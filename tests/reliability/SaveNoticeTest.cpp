// A save the disk refuses must reach the player as a notice in the window, not only the
// log, and the notice must go once saving works again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/PrefsManager.h"
#include "data/User.h"
#include "main/SaveNotice.h"
#include "support/TestWorld.h"

// Only this file decodes PNGs (the screenshots), so the decoder stays private to it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace fs = std::filesystem;
using platform::test::LogCapture;
using platform::test::TempDir;

TEST(SaveNotice, ARefusedSaveShowsTheNoticeUntilASaveLandsAgain) {
    TempDir root;
    // A plain file where the data folder should be: every write under it fails.
    std::ofstream(root.path() / "blocked") << "not a folder";
    PrefsManager refused(root.path() / "blocked");
    PrefsManager sound(root.path());
    app::SaveNotice notice;
    LogCapture logs;

    User u;
    u.Progress.Money = 40;
    sound.SaveUserData(u);
    ASSERT_TRUE(sound.Flush());
    notice.OnFrameEnd();
    EXPECT_EQ(notice.text(), "");

    const PrefsManager::SaveTrouble before = PrefsManager::LastSaveTrouble();
    u.Progress.Money = 41;
    refused.SaveUserData(u);
    EXPECT_FALSE(refused.Flush());
    const PrefsManager::SaveTrouble t = PrefsManager::LastSaveTrouble();
    EXPECT_TRUE(t.failing);
    EXPECT_EQ(t.failures, before.failures + 1);
    EXPECT_NE(t.why, "");
    notice.OnFrameEnd();
    EXPECT_EQ(notice.text().rfind("Progress cannot be saved: ", 0), 0u) << notice.text();
    EXPECT_TRUE(logs.Contains("Cannot save the player record to " + refused.UserDataPath()));
    EXPECT_TRUE(logs.Contains("(the last saved record is kept)"));
    // The notice stays up frame after frame while nothing lands.
    notice.OnFrameEnd();
    EXPECT_NE(notice.text(), "");

    sound.SaveUserData(u);
    ASSERT_TRUE(sound.Flush());
    notice.OnFrameEnd();
    EXPECT_EQ(notice.text(), "");
    EXPECT_FALSE(PrefsManager::LastSaveTrouble().failing);
    EXPECT_EQ(*sound.LoadUserData(), u);
}

TEST(SaveNotice, TheNoticeSaysWhyInThePlayersWords) {
    const struct {
        const char* why;
        const char* says;
    } cases[] = {
        {"cannot write 'x': write failed: No space left on device", "the disk is full"},
        {"cannot write 'x': fsync failed: Disk quota exceeded", "the disk is full"},
        {"cannot create 'x.tmp': Read-only file system", "the data folder cannot be written"},
        {"cannot create 'x.tmp': Permission denied", "the data folder cannot be written"},
        {"cannot rename 'x.tmp': Input/output error", "the disk refused it"},
    };
    for (const auto& c : cases) {
        const std::string text = app::SaveNotice::TextFor(true, c.why);
        EXPECT_NE(text.find(c.says), std::string::npos) << c.why << " -> " << text;
        EXPECT_NE(text.find("Your last save is kept."), std::string::npos) << text;
    }
    EXPECT_EQ(app::SaveNotice::TextFor(false, "No space left on device"), "");
}

#if defined(BRICKSIEGE_BIN) && defined(CRASH_SHIM)
namespace {

// The share of the strip just under the window's top edge that is the banner's red.
double RedShareAtTheTop(const fs::path& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    if (!px) return -1;
    const int scale = w / 72;  // the banner is laid out on a 720-wide reference
    int red = 0, all = 0;
    for (int y = 2 * scale; y < 2 * scale + 8; ++y)
        for (int x = 3 * scale; x < w - 3 * scale; ++x) {
            const unsigned char* p = px + 3 * (y * w + x);
            red += p[0] > 150 && p[1] < 110 && p[2] < 100;
            ++all;
        }
    stbi_image_free(px);
    return all ? static_cast<double>(red) / all : -1;
}

int Shell(const std::string& cmd) {
    return std::system(cmd.c_str());
}

}  // namespace

// The whole way: a game in a window on a disk that refuses every write shows the banner,
// keeps running to its last frame and ends with 0; the same game on a sound disk does not.
TEST(SaveNotice, TheWindowShowsItWhileTheDiskIsFull) {
    if (Shell("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const std::string game = std::string("'") + BRICKSIEGE_BIN + "' --data-dir '" + data.string() + "'";
    ASSERT_EQ(Shell("SDL_AUDIODRIVER=dummy " + game + " --headless --frames 30 > /dev/null 2>&1"), 0);
    // The environment goes to the game alone, not to the X server xvfb-run starts.
    auto window = [&](const std::string& env, const fs::path& shot) {
        return Shell("SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24' env " + env + " " + game +
                     " --frames 120 --save-every 10 --screenshot '" + shot.string() + "' > '" +
                     (dir.path() / "out").string() + "' 2>&1");
    };
    const fs::path full = dir.path() / "full.png", sound = dir.path() / "sound.png";
    // A sanitizer build wants its runtime first among the libraries; the preloaded shim only
    // wraps calls, so that check is waived (as the crash test does).
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions =
        std::string(asan && *asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
    const std::string shim = std::string("LD_PRELOAD='") + CRASH_SHIM + "' BS_SHIM_PATH='" + data.string() +
                             "' BS_SHIM_FAIL=ENOSPC ASAN_OPTIONS='" + asanOptions + "'";
    ASSERT_EQ(window(shim, full), 0);
    EXPECT_GT(RedShareAtTheTop(full), 0.8) << "no banner in " << full;
    ASSERT_EQ(window("", sound), 0);
    EXPECT_LT(RedShareAtTheTop(sound), 0.2) << "a banner without a fault in " << sound;
}
#endif
