/*
 * Exercises the audio stack through its public surface: sources on game objects, the voice table,
 * the mixer, the listener and the recipe synthesiser. Most mixing tests build a headless
 * AudioSystem in a test world, start voices on constant-level clips, then pull blocks with Render
 * and compare levels worked out by hand. Time moves in two ways: Render consumes clip frames while
 * mixing, and stepping the world moves headless voices on without mixing. The recipe tests parse
 * JSON text into a SoundRecipe, render it to a clip and inspect the samples, or load folders
 * through SoundLibrary. The listener volume and SDL environment variables are process-wide, so
 * tests that touch them depend on set and reset order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

// A constant-level clip makes mixed levels exact to read.
AudioClipPtr Dc(float seconds, float level = 0.25f, std::string name = "dc") {
    // Frames are seconds times the 48000 rate, cut to a whole number: Dc(0.5f) holds 24000 frames
    // of mono.
    int frames = static_cast<int>(seconds * 48000);
    return std::make_shared<AudioClip>(std::move(name), 48000, 1, std::vector<float>(frames, level));
}

// Gives each test its own world and headless audio system, so voices never carry over from one
// test to the next. The audio pointer only borrows the system that the world's engine hands back.
struct AudioFixture : ::testing::Test {
    test::TestWorld world;
    AudioSystem* audio = nullptr;
    void SetUp() override {
        // The listener volume is static and outlives the world, so it is set here as well as in
        // TearDown; a value left by another test would scale every level read below.
        AudioListener::volume = 1.0f;
        AudioSettings s;
        s.headless = true;
        audio = &world.engine().AddSystem<AudioSystem>(s);
    }
    void TearDown() override { AudioListener::volume = 1.0f; }
    // Left and right levels once gain changes have ramped in (one block of ramp).
    std::pair<float, float> Level() {
        std::vector<float> buf(256 * 2);
        // The first block absorbs the gain ramp and the second overwrites it with settled levels.
        // Each call to Level therefore uses up 512 frames, about 10.7 ms, of every playing voice,
        // which matters for short clips.
        audio->Render(buf.data(), 256);
        audio->Render(buf.data(), 256);
        // The buffer interleaves left and right, so indices 200 and 201 are the two channels of
        // frame 100.
        return {buf[200], buf[201]};
    }
    // The source comes back silent; callers set their own fields first and then call Play.
    AudioSource* Source(AudioClipPtr clip, const Vector3& at = {}) {
        auto* g = world.Create("src");
        g->transform().SetPosition(at);
        auto* s = g->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
};

TEST(AudioMixerTest, DecibelsToGain) {
    // Gain is 10^(dB/20): -20 gives 0.1, and -6.0206 gives one half. The pair -79.9 and -80
    // brackets the cut-off, with about 1e-4 on one side and zero on the other.
    struct Case {
        float dB, gain;
    } cases[] = {{0, 1},   {-6.0206f, 0.5f}, {6.0206f, 2},  {-20, 0.1f}, {-40, 0.01f}, {-79.9f, 1.0116e-4f},
                 {-80, 0}, {-120, 0},        {-INFINITY, 0}};
    // The tolerance is 0.1% of the expected gain, with a tiny absolute part so that the zero rows
    // do not compare against a zero tolerance.
    for (auto c : cases) EXPECT_NEAR(AudioMixer::DbToGain(c.dB), c.gain, c.gain * 1e-3f + 1e-9f) << c.dB;
    EXPECT_FLOAT_EQ(AudioMixer::DbToGain(-80), 0.0f);
}

TEST_F(AudioFixture, ExposedParametersScaleTheirGroupAndChildren) {
    AudioMixer& m = audio->mixer();
    // The group is made with no parent, yet masterVol is expected to scale it further down: a null
    // parent places it under the master group.
    auto& effects = m.CreateGroup("Effects", nullptr, "effectsMasterVol");
    auto* s = Source(Dc(1));
    s->outputAudioMixerGroup = &effects;
    s->Play();
    EXPECT_NEAR(Level().first, 0.25f, 1e-5f);

    EXPECT_TRUE(m.SetFloat("effectsMasterVol", -6.0206f));
    EXPECT_NEAR(Level().first, 0.125f, 1e-4f);
    float dB = 0;
    ASSERT_TRUE(m.GetFloat("effectsMasterVol", dB));
    // The parameter reads back in decibels as it was set, not as the linear gain of 0.5.
    EXPECT_FLOAT_EQ(dB, -6.0206f);

    // The master above mutes the child; -80 is silence, not a tiny gain.
    EXPECT_TRUE(m.SetFloat("masterVol", -80));
    EXPECT_EQ(Level().first, 0.0f);
    EXPECT_TRUE(m.SetFloat("masterVol", 0));
    // Muting the master must not disturb the child's own setting: with the master back at 0 dB the
    // level is 0.25 * 0.5 = 0.125 again.
    EXPECT_NEAR(Level().first, 0.125f, 1e-4f);

    test::LogCapture logs;
    EXPECT_FALSE(m.SetFloat("nope", 0));
    EXPECT_FALSE(m.GetFloat("nope", dB));
    EXPECT_TRUE(logs.Contains("nope"));
}

TEST_F(AudioFixture, ListenerVolumeIsTheMasterOfEverything) {
    Source(Dc(1))->Play();
    // Set after Play on purpose: a volume change has to reach voices that are already running.
    AudioListener::volume = 0.5f;
    EXPECT_NEAR(Level().first, 0.125f, 1e-5f);
    AudioListener::volume = 0.0f;
    EXPECT_EQ(Level().first, 0.0f);
}

TEST_F(AudioFixture, SourceStopsWhenItsClipEnds) {
    auto* s = Source(Dc(0.5f));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // No block is rendered in this test, so stepping the world is what carries the voice forward.
    // The check on time leaves 0.05 s of slack for step and block sizes.
    world.StepSeconds(0.4);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(s->time(), 0.35f);
    // 0.4 + 0.15 = 0.55 s, just past the end of the 0.5 s clip.
    world.StepSeconds(0.15);
    EXPECT_FALSE(s->isPlaying());

    // Looping keeps it going; pitch 2 runs through the clip twice as fast.
    s->loop = true;
    s->pitch = 2;
    s->Play();
    // At pitch 2 the 0.5 s clip lasts 0.25 s, so one second covers about four passes and only
    // looping can keep the source alive.
    world.StepSeconds(1.0);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());

    s->loop = false;
    s->Play();
    // 0.27 s is just over the 0.25 s a single pass takes at pitch 2; at pitch 1 the clip would
    // still be playing.
    world.StepSeconds(0.27);
    EXPECT_FALSE(s->isPlaying());
}

// Without a device voices are moved on, not mixed: they must end, loop and keep their
// place exactly as the mixer would have taken them, block for block.
TEST_F(AudioFixture, MovingOnWithoutADeviceMatchesMixing) {
    // The rows sit around the awkward moments. 3072 frames is exactly three blocks, so the voice
    // ends on a block edge. 24000 frames at pitch 0.5 last 48000 output frames, or 46.9 blocks, so
    // 46 and 48 fall on either side of the end. 1000 frames at pitch 1.3 use 1331 clip frames per
    // block, so the loop wraps at least once in every block.
    struct Case {
        int clipFrames;
        float pitch;
        bool loop;
        int blocks;  // of 1024 frames, the headless block
    } cases[] = {
        {24000, 1, false, 10},  {24000, 1, false, 24},  {3072, 1, false, 3}, {3072, 1, false, 4},
        {14400, 2, true, 37},   {24000, 0.5f, false, 46}, {24000, 0.5f, false, 48}, {1000, 1.3f, true, 9},
    };
    std::vector<float> buf(1024 * 2);
    for (const Case& c : cases) {
        auto clip = std::make_shared<AudioClip>("c", 48000, 1, std::vector<float>(c.clipFrames, 0.25f));
        VoiceParams p;
        p.pitch = c.pitch;
        p.loop = c.loop;
        // The last argument is an owner id. Owner 1 is mixed and owner 2 is moved on, and
        // StopOwner clears each before the next voice starts.
        const VoiceId mixed = audio->StartVoice(clip, p, 1);
        for (int b = 0; b < c.blocks; ++b) audio->Render(buf.data(), 1024);
        // State is read before StopOwner, since stopping the voice would lose the result to
        // compare.
        const bool mixedPlays = audio->IsPlaying(mixed);
        const float mixedTime = audio->VoiceTime(mixed);
        audio->StopOwner(1);

        const VoiceId moved = audio->StartVoice(clip, p, 2);
        // One call covers the whole span that took c.blocks renders above: 10 blocks are 10240 /
        // 48000 = 0.2133 s. Dividing by a double keeps the fraction.
        audio->Advance(c.blocks * 1024 / 48000.0);
        SCOPED_TRACE(testing::Message() << c.clipFrames << " frames, pitch " << c.pitch << ", " << c.blocks
                                        << " blocks");
        EXPECT_EQ(audio->IsPlaying(moved), mixedPlays);
        // Also compared for voices that have ended, so both paths must report the same time for a
        // finished voice.
        EXPECT_NEAR(audio->VoiceTime(moved), mixedTime, 1e-5f);
        audio->StopOwner(2);
    }
}

TEST_F(AudioFixture, DisablingTheObjectStopsAndPlayOnAwakeStarts) {
    auto* g = world.Create("onAwake");
    // The object is switched off before the component exists, so activation happens only once the
    // clip and playOnAwake are in place.
    g->SetActive(false);
    auto* s = g->AddComponent<AudioSource>();
    s->clip = Dc(2);
    s->playOnAwake = true;
    g->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    g->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // Checks the voice table as well as the source, so a voice left running behind a stopped
    // source would show up.
    EXPECT_EQ(audio->activeVoiceCount(), 0);
}

TEST_F(AudioFixture, OneShotsAndSourcesMixTogether) {
    auto* a = Source(Dc(1, 0.1f));
    auto* b = Source(Dc(1, 0.2f));
    a->Play();
    b->Play();
    EXPECT_NEAR(Level().first, 0.3f, 1e-5f);

    // One-shots overlap on one source, each with its own scale, and end on their own.
    a->PlayOneShot(Dc(0.2f, 0.1f), 2.0f);
    a->PlayOneShot(Dc(0.2f, 0.1f), 1.0f);
    // 0.1 + 0.2 from the main clips, plus 0.1 * 2 and 0.1 * 1 from the one-shots, makes 0.6.
    EXPECT_NEAR(Level().first, 0.6f, 1e-5f);
    EXPECT_EQ(audio->activeVoiceCount(), 4);
    b->Stop();
    world.StepSeconds(0.3);
    // Stopping b removes one voice and both 0.2 s one-shots run out within 0.3 s, which leaves
    // only the main clip of a.
    EXPECT_EQ(audio->activeVoiceCount(), 1);
    EXPECT_TRUE(a->isPlaying());
    // Play restarts the main clip without adding a voice.
    a->Play();
    a->Play();
    EXPECT_EQ(audio->activeVoiceCount(), 1);
    // The sum is clipped, never wrapped.
    for (int i = 0; i < 8; ++i) a->PlayOneShot(Dc(1, 0.9f));
    // Eight one-shots at 0.9 on top of the main clip at 0.1 add up to 7.3, far beyond full scale.
    EXPECT_FLOAT_EQ(Level().first, 1.0f);
}

TEST_F(AudioFixture, FullVoiceTableDropsWithOneLogLine) {
    test::LogCapture logs;
    auto* s = Source(Dc(1));
    // 70 requests meet 64 places, so six are dropped, and those six must share a single log line.
    for (int i = 0; i < 70; ++i) s->PlayOneShot(Dc(1));
    EXPECT_EQ(audio->activeVoiceCount(), 64);
    int lines = 0;
    // Each match adds one. Counting is needed because a plain search could not tell one line from
    // six.
    for (auto& l : logs.lines()) lines += l.find("voices busy") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(AudioFixture, ThreeDSourceAttenuatesWithDistanceAndPans) {
    auto* ear = world.Create("ear");
    ear->AddComponent<AudioListener>();
    auto* s = Source(Dc(5));
    s->spatialBlend = 1;
    s->minDistance = 1;
    s->maxDistance = 50;
    s->transform().SetPosition({0, 0, 1});  // straight ahead, at the near distance
    s->Play();
    // A step is needed after each move or blend change so that the new position reaches the voice
    // before Level reads it.
    world.Step();
    auto [l1, r1] = Level();
    // Straight ahead, both ears get the full 0.25: centring a sound costs no level.
    EXPECT_NEAR(l1, 0.25f, 1e-4f);
    EXPECT_NEAR(r1, 0.25f, 1e-4f);

    s->transform().SetPosition({0, 0, 10});
    world.Step();
    auto [l10, r10] = Level();
    // The level falls as minDistance over distance: 0.25 * 1 / 10 = 0.025.
    EXPECT_NEAR(l10, 0.025f, 1e-4f);
    EXPECT_NEAR(r10, l10, 1e-5f);

    // Past the far distance the level holds.
    s->transform().SetPosition({0, 0, 100});
    world.Step();
    // At distance 100 the gain stays at that of maxDistance, 1/50, giving 0.005; without the hold
    // it would be 0.0025.
    EXPECT_NEAR(Level().first, 0.25f / 50, 1e-4f);

    // To the right: louder right than left.
    s->transform().SetPosition({2, 0, 0});
    world.Step();
    auto [lr, rr] = Level();
    // The small constant makes the check fail when both channels are silent, which a bare ratio
    // would not guarantee.
    EXPECT_GT(rr, 10 * lr + 1e-3f);

    // Half blend sits between 2D and full 3D.
    s->transform().SetPosition({0, 0, 10});
    s->spatialBlend = 0.5f;
    world.Step();
    // The 2D and 3D levels are averaged: (0.25 + 0.025) / 2 = 0.1375.
    EXPECT_NEAR(Level().first, (0.25f + 0.025f) / 2, 1e-4f);
}

TEST(SoundRecipeTest, EveryRecipeRendersASensibleClip) {
    test::TestWorld world;
    AudioSettings s;
    s.headless = true;
    auto& audio = world.engine().AddSystem<AudioSystem>(s);
    // Capture begins after the system is added, so its start-up messages cannot fail the empty-log
    // check.
    test::LogCapture logs;
    int made = audio.sounds().LoadRecipes(std::filesystem::path(BS_SOURCE_DIR) / "assets/sounds");
    // The message is evaluated only on failure, when at least one line exists; calling front on an
    // empty list would be undefined.
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    const char* needed[] = {"Button",         "Stone",          "StoneFall",     "CoinCollected",
                            "Powerup1",       "PowerUp2",       "PowerUpHealth", "PowerUpSpeed",
                            "PowerUpShield",  "PowerUpMagnet",  "PowerUpAdder",  "CastleUpgrade1",
                            "CastleUpgrade2", "CastleUpgrade3", "Win",           "Fail",
                            "Balista",        "BalistaShot",    "Arrow",         "Hit"};
    // Every recipe on disk renders; the game may ship more than the ones named here.
    EXPECT_GE(made, static_cast<int>(std::size(needed)));
    for (const char* name : needed) {
        auto clip = audio.sounds().Get(name);
        // An assertion rather than an expectation, because the lines below dereference the clip.
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->frequency(), 48000);
        EXPECT_GE(clip->length(), 0.05f) << name;
        EXPECT_LE(clip->length(), 2.0f) << name;
        EXPECT_GT(clip->Peak(), 0.3f) << name;
        EXPECT_LE(clip->Peak(), 1.0f) << name;
        // Peak alone would pass for one stray spike; RMS asks for energy across the clip.
        EXPECT_GT(clip->Rms(), 0.02f) << name;
        // Sound ends quietly instead of with a click.
        auto& d = clip->data();
        EXPECT_LT(std::fabs(d.back()), 0.05f) << name;
    }
}

TEST(SoundRecipeTest, SweepsMoveThePitch) {
    // Zero crossings count the pitch: a rising sweep crosses more often at its end.
    SoundRecipe r;
    std::string error;
    ASSERT_TRUE(
        SoundSynth::Parse(R"({"length":1,"layers":[{"wave":"sine","duration":1,"freq":200,"freqEnd":800,
        "attack":0,"decay":0,"release":0}]})",
                          "sweep", r, error))
        << error;
    auto clip = SoundSynth::Render(r);
    auto crossings = [&](int from, int to) {
        int n = 0;
        // Each sign change between neighbouring samples counts as one crossing. Starting at from +
        // 1 keeps the i - 1 read inside the window.
        for (int i = from + 1; i < to; ++i) n += (clip->data()[i - 1] < 0) != (clip->data()[i] < 0);
        return n;
    };
    // Two windows of 0.1 s, the first and last tenths of the one-second clip.
    int early = crossings(0, 4800), late = crossings(43200, 48000);
    // A sine crosses zero twice per cycle, so 0.1 s at about 215 Hz gives 43 crossings, and 748 Hz
    // gives about 150 below. The averages fit a geometric sweep, 200 * 4^t, near t = 0.05 and
    // 0.95. The margins are loose enough that a linear sweep, at 46 and 154, would pass too.
    EXPECT_NEAR(early, 2 * 0.1 * 215, 8);
    EXPECT_NEAR(late, 2 * 0.1 * 748, 12);
}

TEST(SoundRecipeTest, BrokenRecipesAreRejectedWithAReasonAndSkipped) {
    // The reason is a fragment the error text must contain, so the message has to name the
    // offending field or value.
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {"{", "parse"},
        {R"({"layers":[{"wave":"sine"}]})", "length"},
        {R"({"length":1,"layers":[]})", "layers"},
        {R"({"length":1,"layers":[{"wave":"kazoo"}]})", "kazoo"},
        {R"({"length":"long","layers":[{"wave":"sine"}]})", "length"},
        {R"({"length":1,"layers":[{"notes":"abc"}]})", "notes"},
    };
    for (auto& c : cases) {
        SoundRecipe r;
        std::string error;
        EXPECT_FALSE(SoundSynth::Parse(c.json, "x", r, error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }

    test::TempDir dir;
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before LoadRecipes reads it.
    std::ofstream(dir.path() / "Good.json")
        << R"({"length":0.1,"layers":[{"wave":"square","duration":0.1}]})";
    std::ofstream(dir.path() / "Bad.json") << R"({"length":0.1,"layers":[{"wave":"kazoo"}]})";
    SoundLibrary lib;
    test::LogCapture logs;
    // The return value counts recipes that loaded, and each is stored under its file name without
    // the extension.
    EXPECT_EQ(lib.LoadRecipes(dir.path()), 1);
    EXPECT_TRUE(lib.Has("Good"));
    EXPECT_FALSE(lib.Has("Bad"));
    EXPECT_TRUE(logs.Contains("Bad.json"));
    // A folder that does not exist counts as zero recipes and a log line, not an exception.
    EXPECT_EQ(lib.LoadRecipes(dir.path() / "missing"), 0);
    EXPECT_TRUE(logs.Contains("missing"));
}

TEST(SoundRecipeTest, ANotesListPlaysLikeTheLayersItStandsFor) {
    // Note i starts at start + i * step: 0.05, 0.2 and 0.35 s, the times written out in the long
    // form below.
    const char* shorthand = R"({"length":0.6,"layers":[{"wave":"square","notes":[523,659,784],"step":0.15,
        "start":0.05,"duration":0.3,"decay":0.1,"sustain":0.5,"release":0.1,"lowpass":4000}]})";
    const char* spelledOut = R"({"length":0.6,"layers":[
        {"wave":"square","freq":523,"start":0.05,"duration":0.3,"decay":0.1,"sustain":0.5,"release":0.1,"lowpass":4000},
        {"wave":"square","freq":659,"start":0.2,"duration":0.3,"decay":0.1,"sustain":0.5,"release":0.1,"lowpass":4000},
        {"wave":"square","freq":784,"start":0.35,"duration":0.3,"decay":0.1,"sustain":0.5,"release":0.1,"lowpass":4000}]})";
    SoundRecipe a, b;
    std::string error;
    ASSERT_TRUE(SoundSynth::Parse(shorthand, "a", a, error)) << error;
    ASSERT_TRUE(SoundSynth::Parse(spelledOut, "b", b, error)) << error;
    // The single layer is already three after Parse, so Render only ever sees plain layers.
    ASSERT_EQ(a.layers.size(), 3u);
    auto ca = SoundSynth::Render(a), cb = SoundSynth::Render(b);
    ASSERT_EQ(ca->data().size(), cb->data().size());
    // Every 97th sample is compared, which keeps the check short while still landing at varying
    // points of each wave.
    for (size_t i = 0; i < ca->data().size(); i += 97) ASSERT_NEAR(ca->data()[i], cb->data()[i], 1e-5f) << i;
}

TEST(SoundRecipeTest, OversizedRecipesAreRefusedBeforeTheyAreExpanded) {
    // Builds a comma-separated list of n frequencies that cycle from 200 to 999, without the
    // brackets.
    auto notes = [](int n) {
        std::string list;
        for (int i = 0; i < n; ++i) list += (i ? "," : "") + std::to_string(200 + i % 800);
        return list;
    };
    auto layers = [](int n, const char* layer) {
        std::string list;
        for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + layer;
        return list;
    };
    // Each row breaks one limit. The second has lists that are acceptable alone but total 1 + 200
    // + 60 = 261 layers. The last has only 100 layers, but at one second each their durations sum
    // to 100.
    struct Case {
        std::string json;
        const char* reason;
    } cases[] = {
        {R"({"length":1,"layers":[{"notes":[)" + notes(100000) + "]}]}",
         "'layers[0].notes' holds 100000 notes"},
        {R"({"length":1,"layers":[{"wave":"sine"},{"notes":[)" + notes(200) + "]},{\"notes\":[" + notes(60) +
             "]}]}",
         "more than 256 layers"},
        {R"({"length":1,"layers":[)" + layers(300, R"({"duration":0.01})") + "]}", "more than 256 layers"},
        {R"({"length":1,"layers":[)" + layers(100, R"({"duration":1})") + "]}", "durations add up to 100"},
    };
    for (auto& c : cases) {
        SoundRecipe r;
        std::string error;
        EXPECT_FALSE(SoundSynth::Parse(c.json, "x", r, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Right at the limit the recipe is fine.
    SoundRecipe r;
    std::string error;
    // 256 notes expand to exactly the layer limit, so the bound is inclusive.
    EXPECT_TRUE(SoundSynth::Parse(R"({"length":1,"layers":[{"notes":[)" + notes(256) + "],\"step\":0.001}]}",
                                  "x", r, error))
        << error;
    EXPECT_EQ(r.layers.size(), 256u);

    // Through the library: the file is named and the other recipes still load.
    test::TempDir dir;
    std::ofstream(dir.path() / "Huge.json") << cases[0].json;
    std::ofstream(dir.path() / "Good.json") << R"({"length":0.1,"layers":[{"notes":[440,880],"step":0.05}]})";
    // One byte over the size limit, and only spaces: the expected message speaks of what the file
    // holds, so size is judged before the content is parsed.
    std::ofstream(dir.path() / "Vast.json") << std::string(SoundLibrary::kMaxRecipeBytes + 1, ' ');
    SoundLibrary lib;
    test::LogCapture logs;
    EXPECT_EQ(lib.LoadRecipes(dir.path()), 1);
    EXPECT_TRUE(lib.Has("Good"));
    EXPECT_TRUE(logs.Contains("Huge.json: 'layers[0].notes' holds 100000 notes")) << logs.lines().size();
    EXPECT_TRUE(logs.Contains("Vast.json: the file holds"));
}

TEST(AudioDeviceTest, DummyDriverRunsSilentlyAndStillAdvances) {
    // Must be set before the audio system is added, because SDL reads the driver name when its
    // audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TestWorld world;
    auto& audio = world.engine().AddSystem<AudioSystem>();
    EXPECT_FALSE(audio.deviceOpen());
    auto* g = world.Create("s");
    auto* s = g->AddComponent<AudioSource>();
    s->clip = Dc(0.1f);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Nothing here calls Render, so the 0.1 s clip can end only if stepping the world moves the
    // voice on.
    world.StepSeconds(0.2);
    EXPECT_FALSE(s->isPlaying());
}

// Many loud voices summed past full scale are turned down, not squared off: a hard clip
// would flatten a third of every wave; the limiter touches only the crests. A mix that
// stays below full scale comes out exactly as mixed.
TEST_F(AudioFixture, ALoudMixIsTurnedDownNotClipped) {
    std::vector<float> wave(48000);
    // One cycle of 441 Hz is about 109 frames, so every 1024-frame block contains several crests
    // and its peak is a fair measure.
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = 0.8f * std::sin(2.0f * 3.14159265f * 441.0f * static_cast<float>(i) / 48000.0f);
    auto clip = std::make_shared<AudioClip>("sine", 48000, 1, wave);
    std::vector<float> one(1024 * 2), buf(1024 * 2);

    const VoiceId solo = audio->StartVoice(clip, VoiceParams{}, 1);
    audio->Render(one.data(), 1024);
    // Overwrites the first block, which holds the gain ramp, so the peak comes from settled
    // output.
    audio->Render(one.data(), 1024);
    float soloPeak = 0;
    for (float x : one) soloPeak = std::max(soloPeak, std::fabs(x));
    // The lower bound also keeps the voice count below at 20 or fewer, well inside the 64-voice
    // table.
    ASSERT_GT(soloPeak, 0.1f);
    ASSERT_LT(soloPeak, 1.0f);
    audio->StopVoice(solo);

    // The same voice again, alone: untouched by the limiter.
    audio->StartVoice(clip, VoiceParams{}, 1);
    audio->Render(buf.data(), 1024);
    audio->Render(buf.data(), 1024);
    // Exact equality is intended: both runs start at clip frame 0 and keep the second block, so
    // any gain applied to a quiet mix would show.
    EXPECT_EQ(buf, one);
    audio->StopOwner(1);

    // The copies run in phase, so their peaks add directly. With a solo peak of 0.8, 2 / 0.8
    // rounds up to 3 voices and a sum of 2.4.
    const int voices = static_cast<int>(std::ceil(2.0f / soloPeak));  // twice full scale
    for (int v = 0; v < voices; ++v) audio->StartVoice(clip, VoiceParams{}, 2);
    int atFullScale = 0, samples = 0;
    float peak = 0;
    for (int b = 0; b < 12; ++b) {
        audio->Render(buf.data(), 1024);
        if (b < 2) continue;  // gains ramping in
        for (float x : buf) {
            peak = std::max(peak, std::fabs(x));
            atFullScale += std::fabs(x) > 0.999f;
            ++samples;
        }
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.9f);  // turned down to full scale, not far below it
    // Ten counted blocks of 2048 samples make 20480, so fewer than 1024 of them, 5%, may sit at
    // full scale.
    EXPECT_LT(atFullScale, samples / 20) << atFullScale << " of " << samples << " samples squared off";
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The device opens on a thread of its own so start-up need not wait: a sound started
// before it is open must still reach the device once it is (SDL's disk driver writes
// what it is given to a file).
TEST(AudioDeviceTest, ASoundStartedWhileTheDeviceOpensStillReachesIt) {
    test::TempDir dir;
    const std::string out = (dir.path() / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    // Declared outside the inner block because the world must be destroyed before the output file
    // is read, while the result is still needed afterwards.
    bool opened = false;
    {
        test::TestWorld world;
        AudioSettings s;
        s.bufferFrames = 512;
        auto& audio = world.engine().AddSystem<AudioSystem>(s);
        auto* src = world.Create("s")->AddComponent<AudioSource>();
        src->clip = Dc(0.2f);
        src->Play();
        world.Step();
        // Play and one step come first, so the voice is requested before the test waits for the
        // opening to finish.
        audio.WaitForDevice();
        opened = audio.deviceOpen();
        // From here the device's callback mixes; the frames only sync the source.
        for (int i = 0; i < 1000 && opened && src->isPlaying(); ++i) {
            // At 5 ms a turn, the 1000 turns allow at least five seconds of real time, then give
            // up instead of hanging.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            world.Step();
        }
        EXPECT_FALSE(src->isPlaying());
    }
    // The variables are cleared before the skip below, which returns from the test, so later tests
    // do not inherit the disk driver.
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    if (!opened) GTEST_SKIP() << "SDL has no disk audio driver here";
    std::ifstream in(out, std::ios::binary);
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Whole-number division drops trailing bytes that do not fill a float, and the copy below uses
    // the same rounded size.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    int loud = 0;
    for (float v : samples) loud += std::abs(v) > 1e-4f;
    // Most of the clip's 0.2 s of stereo frames went out, not silence.
    EXPECT_GT(loud, 2 * 48000 / 10) << samples.size() << " samples written";
}

}  // namespace
}  // namespace platform
