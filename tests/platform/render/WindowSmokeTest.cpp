/*
 * Runs the gallery program on a virtual X display, then judges the pictures and numbers it leaves
 * behind. The program writes two PNGs and a text file of "name x y" lines; the test reads those
 * lines into a map, checks the counts among them, then samples the pictures at the named places.
 * The exit code is asserted before the pictures and probes are read, and each picture is asserted
 * to have loaded before its pixels are touched. Without xvfb-run the test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/TestWorld.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

struct Rgb {
    int r, g, b;
};

// Owns the buffer stb_image allocates. A failed load leaves it null, which ok() reports and the
// destructor's free accepts; At() needs a loaded picture, so ok() comes first.
class Png {
public:
    // The final 3 asks for three bytes per pixel whatever the file holds, and At() counts on that;
    // n_ only receives the file's own channel count.
    explicit Png(const std::string& path) { data_ = stbi_load(path.c_str(), &w_, &h_, &n_, 3); }
    ~Png() { stbi_image_free(data_); }
    bool ok() const { return data_ != nullptr; }
    int width() const { return w_; }
    int height() const { return h_; }
    // Mean over a small square, so one antialiased pixel cannot decide.
    Rgb At(int x, int y, int radius = 2) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                // Near a border the edge pixel is counted again instead of reading outside: x = 0
                // with radius 2 samples columns 0, 0, 0, 1, 2, so n stays 25.
                int px = std::clamp(x + dx, 0, w_ - 1), py = std::clamp(y + dy, 0, h_ - 1);
                // Rows lie top to bottom without padding: in a picture 720 wide, pixel (12, 6)
                // starts at byte (6 * 720 + 12) * 3 = 12996.
                const unsigned char* p = data_ + (static_cast<size_t>(py) * w_ + px) * 3;
                r += p[0], g += p[1], b += p[2], ++n;
            }
        return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
    }

private:
    unsigned char* data_ = nullptr;
    int w_ = 0, h_ = 0, n_ = 0;
};

std::string Describe(const Rgb& c) {
    std::ostringstream os;
    os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
    return os.str();
}

TEST(WindowSmoke, GalleryScreenshotShowsTheExpectedColours) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb); the windowed smoke test needs it";
    platform::test::TempDir dir;
    std::string shot = (dir.path() / "gallery.png").string();
    std::string probesPath = (dir.path() / "probes.txt").string();
    // The virtual screen has the size expected of the screenshot, and -a picks a free display
    // number so parallel runs do not collide. Both output streams go to out.txt, which the failure
    // messages below print.
    std::string cmd = std::string("SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24' '") +
                      BS_GALLERY_SHOT + "' '" + shot + "' '" + probesPath + "' > '" +
                      (dir.path() / "out.txt").string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream outText(dir.path() / "out.txt");
    std::string output((std::istreambuf_iterator<char>(outText)), {});
    ASSERT_EQ(rc, 0) << output;

    Png png(shot);
    ASSERT_TRUE(png.ok()) << "screenshot unreadable";
    EXPECT_EQ(png.width(), 720);
    EXPECT_EQ(png.height(), 1280);
    if (const char* keep = std::getenv("BS_KEEP_SHOT"))
        std::system((std::string("cp '") + shot + "' '" + keep + "'").c_str());

    // Looking up a missing name with [] yields (0, 0), so a "Size" line that was never written
    // fails the comparison below.
    std::map<std::string, std::pair<int, int>> probes;
    std::ifstream in(probesPath);
    std::string name;
    int x, y;
    while (in >> name >> x >> y) probes[name] = {x, y};
    ASSERT_EQ(probes["Size"], std::make_pair(720, 1280));
    EXPECT_EQ(probes["Resized"], std::make_pair(540, 960));
    auto [before, after] = probes["DrawCalls"];
    EXPECT_GT(before, 10);
    // One instanced call per camera that sees them (the main one and the monitor's).
    EXPECT_LE(after, before + 2) << "300 renderers sharing mesh and material should draw together";
    EXPECT_EQ(probes["Culled"].first, after - 1) << "the main camera's culling mask should drop their batch";
    // The 300 extra bricks still sit on the layer being measured, which is where the 1 beside the
    // 150 comes from.
    auto [distinct, glass] = probes["Batches"];
    EXPECT_EQ(distinct, 1 + 150) << "the extra bricks' batch and one per brick with its own material";
    EXPECT_GE(glass, 1);
    EXPECT_LE(glass, 3)
        << "40 see-through bricks of one mesh and material should draw in a few runs, not one by one";
    EXPECT_EQ(probes["KeepAwake"], std::make_pair(1, 1));  // off while awake, back on after
    EXPECT_EQ(probes["Quit"].first, 1);
    EXPECT_NE(output.find("Cannot write screenshot /nonexistent-folder/shot.png"), std::string::npos)
        << output;

    using Check = bool (*)(const Rgb&);
    // The checks compare channels with margins, not exact colours, so shading may vary: (150, 200,
    // 230) passes as sky because 230 > 180, 230 > 170 and 200 > 150.
    struct Case {
        const char* probe;
        const char* expect;
        Check check;
        int radius = 2;  // of the square averaged around the probe
    } cases[] = {
        {"Sky", "light blue", [](const Rgb& c) { return c.b > 180 && c.b > c.r + 20 && c.g > c.r; }},
        {"Sea", "sea blue", [](const Rgb& c) { return c.b > c.r + 60 && c.b > 120; }},
        {"Sphere", "rival red", [](const Rgb& c) { return c.r > c.g + 80 && c.r > c.b + 80; }},
        {"Cylinder", "green", [](const Rgb& c) { return c.g > c.r + 40 && c.g > c.b + 40; }},
        {"Cone", "purple", [](const Rgb& c) { return c.b > c.g + 50 && c.r > c.g + 20; }},
        {"BarFill", "health-bar green", [](const Rgb& c) { return c.g > c.r + 60 && c.g > c.b + 60; }},
        {"Outline", "the white outline rim", [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; },
         1},
        {"PlayButton", "button yellow", [](const Rgb& c) { return c.r > 180 && c.g > 140 && c.b < 100; }},
    };
    // The second shot draws the 3D view at half size and scales it up under the interface
    // (dynamic resolution): the same things stand at the same places. The thin outline rim
    // is left to the full-size shot.
    Png half(shot + ".half.png");
    ASSERT_TRUE(half.ok()) << "half-resolution screenshot unreadable";
    EXPECT_EQ(half.width(), 720);
    EXPECT_EQ(half.height(), 1280);
    for (const Png* image : {&png, &half}) {
        const char* which = image == &png ? "full size" : "3D at half size";
        for (auto& c : cases) {
            auto it = probes.find(c.probe);
            // A missing probe is tolerated for the button alone; for another name the string
            // comparison fails, and the loop moves on without using the end iterator.
            if (it == probes.end()) {
                // The button exists only when the interface module is built in.
                EXPECT_STREQ(c.probe, "PlayButton") << "no probe for " << c.probe;
                continue;
            }
            if (image == &half && std::string(c.probe) == "Outline") continue;
            Rgb got = image->At(it->second.first, it->second.second, c.radius);
            EXPECT_TRUE(c.check(got)) << which << ": " << c.probe << " at (" << it->second.first << ", "
                                      << it->second.second << ") should be " << c.expect << ", is "
                                      << Describe(got);
        }
    }
}

}  // namespace
