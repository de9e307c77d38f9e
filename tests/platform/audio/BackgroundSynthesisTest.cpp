// Sounds are synthesised on a thread of their own so start-up does not wait for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/audio/SoundSynth.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

// BS_SOURCE_DIR comes from the build, so the recipes are read from the source tree whatever
// directory the tests run in.
const std::filesystem::path kSounds = std::filesystem::path(BS_SOURCE_DIR) / "assets/sounds";

// The peak over both channels of an interleaved block. It is 0 for an empty block, and otherwise
// exactly 0 only when each sample is zero.
float MaxAbs(const std::vector<float>& stereo) {
    float m = 0;
    for (float s : stereo) m = std::max(m, std::fabs(s));
    return m;
}

TEST(BackgroundSynthesis, ClipsAreThereAtOnceAndTheirSamplesAreTheSynthesisersOwn) {
    SoundLibrary lib;
    const int made = lib.LoadRecipes(kSounds);
    ASSERT_GT(made, 0);
    // Every clip is known (with its length) when LoadRecipes returns.
    EXPECT_EQ(static_cast<int>(lib.clips().size()), made);
    // The samples arrive from another thread, so ready() and data() may only be checked once this
    // returns.
    lib.WaitUntilSynthesised();
    for (const auto& entry : std::filesystem::directory_iterator(kSounds)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), {});
        SoundRecipe r;
        std::string error;
        ASSERT_TRUE(SoundSynth::Parse(text, entry.path().stem().string(), r, error)) << error;
        AudioClipPtr clip = lib.Get(r.name);
        ASSERT_TRUE(clip) << r.name;
        EXPECT_TRUE(clip->ready());
        // Compared exactly, not within a tolerance: rendering one recipe twice has to give the
        // same samples bit for bit.
        EXPECT_EQ(clip->data(), SoundSynth::Render(r)->data()) << r.name;
    }
}

TEST(BackgroundSynthesis, AVoiceOfAClipStillBeingMadeRunsSilentlyAndJoinsInWhenItComes) {
    test::TestWorld world;
    AudioListener::volume = 1.0f;
    AudioSettings s;
    s.headless = true;
    auto& audio = world.engine().AddSystem<AudioSystem>(s);
    const int frames = 48000 / 2;
    auto pending = AudioClip::Pending("later", 48000, 1, frames);
    auto ready = std::make_shared<AudioClip>("now", 48000, 1, std::vector<float>(frames, 0.5f));
    EXPECT_FALSE(pending->ready());
    EXPECT_EQ(pending->samples(), frames);
    VoiceId late = audio.StartVoice(pending, {}, 1);
    // A finished clip started at the same moment is the yardstick for how far the pending one
    // should have run.
    VoiceId twin = audio.StartVoice(ready, {}, 2);
    ASSERT_TRUE(late);
    std::vector<float> block(1024 * 2);
    for (int i = 0; i < 4; ++i) audio.Render(block.data(), 1024);  // does not wait
    EXPECT_TRUE(audio.IsPlaying(late));
    EXPECT_FLOAT_EQ(audio.VoiceTime(late), audio.VoiceTime(twin));
    // The twin plays 0.5 and would drown the check. With it stopped, the pending voice is the only
    // one left to hear.
    audio.StopVoice(twin);
    audio.Render(block.data(), 1024);
    EXPECT_EQ(MaxAbs(block), 0.0f);  // nothing to hear yet
    pending->Fill(std::vector<float>(frames, 0.25f));
    audio.Render(block.data(), 1024);
    audio.Render(block.data(), 1024);
    // The block interleaves two channels, so index 1000 belongs to frame 500. Seven blocks, 7168
    // of the clip's 24000 frames, have been rendered by now, so the voice is still well inside its
    // clip.
    EXPECT_NEAR(block[1000], 0.25f, 1e-4f);
    // And it ends when it would have: half a second after it started.
    for (int i = 0; i < 20 && audio.IsPlaying(late); ++i) audio.Render(block.data(), 1024);
    EXPECT_FALSE(audio.IsPlaying(late));
}

TEST(BackgroundSynthesis, AnUnfinishedClipOfAGoneLibraryIsSilentNotHanging) {
    std::vector<AudioClipPtr> kept;
    {
        SoundLibrary lib;
        ASSERT_GT(lib.LoadRecipes(kSounds), 0);
        // Holding the pointers keeps the clips alive past the library, which is destroyed at the
        // end of this scope.
        for (auto& [name, clip] : lib.clips()) kept.push_back(clip);
    }  // stopped at once, maybe halfway
    for (auto& clip : kept) {
        EXPECT_TRUE(clip->ready()) << clip->name();
        EXPECT_EQ(static_cast<int>(clip->data().size()), clip->samples()) << clip->name();
    }
}

TEST(BackgroundSynthesis, APaddedOrCutFillKeepsThePromisedLength) {
    auto clip = AudioClip::Pending("x", 48000, 2, 100);
    // 100 frames of 2 channels are 200 floats. The 50 given land at indices 0 to 49 and the rest
    // are zeros.
    clip->Fill(std::vector<float>(50, 1.0f));
    ASSERT_TRUE(clip->ready());
    EXPECT_EQ(clip->data().size(), 200u);
    EXPECT_EQ(clip->data()[49], 1.0f);
    EXPECT_EQ(clip->data()[50], 0.0f);
    // The clip is ready already, so a second Fill changes nothing, neither the samples nor the
    // length.
    clip->Fill(std::vector<float>(500, 2.0f));  // only once
    EXPECT_EQ(clip->data()[0], 1.0f);
}

}  // namespace
}  // namespace platform
