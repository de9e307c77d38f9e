/*
 * Checks the audio manager's pool of sources, its mixer switches and its positional sounds, plus
 * the separate player for the stone clip. Sounds are started by type from a small catalogue, and
 * each one played through the pool either takes a free source or adds a new one. Time passes only
 * when the test world is stepped, so calls made without a step between them overlap. The tests
 * read the pool, the sources and the mixer parameters directly.
 */
#include <gtest/gtest.h>

#include "battle_ui/AudioGroups.h"
#include "battle_ui/AudioManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Builds a mono clip of constant level, so clips differ only in name and length. Half a second
// gives 48000 * 0.5 = 24000 samples.
AudioClipPtr Tone(const std::string& name, float seconds) {
    int frames = static_cast<int>(48000 * seconds);
    std::vector<float> s(frames, 0.25f);
    return std::make_shared<AudioClip>(name, 48000, 1, std::move(s));
}

class Sound : public ::testing::Test {
protected:
    Sound() {
        // Goes in before the manager is created, so the audio system already exists when that
        // component comes up.
        world.engine().AddSystem<AudioSystem>(AudioSettings{true});
        auto* go = world.Create("AudioManager");
        manager = go->AddComponent<AudioManager>();
        // CastleUpgrade1 has two entries so that a random pick can be told from a fixed one. No
        // entry has a mixer group; the routing test sets its own.
        manager->AllAudioTypes = {
            {AudioType::Win, Tone("win", 0.5f), 1.0f, nullptr},
            {AudioType::Button, Tone("button", 0.1f), 0.6f, nullptr},
            {AudioType::CastleUpgrade1, Tone("up-a", 0.2f), 1.0f, nullptr},
            {AudioType::CastleUpgrade1, Tone("up-b", 0.2f), 1.0f, nullptr},
        };
    }
    bool AnyActive() const {
        for (auto& item : manager->_audioPool)
            if (item.IsActive()) return true;
        return false;
    }

    test::TestWorld world;
    AudioManager* manager;
};

}  // namespace

TEST_F(Sound, OverlappingSoundsGrowThePoolAndFinishedSourcesAreReused) {
    // No step separates the three calls, so each finds the earlier sources busy and needs its own,
    // even for the same type.
    manager->PlayRandom(AudioType::Win);
    manager->PlayRandom(AudioType::Win);
    manager->PlayRandom(AudioType::Button);
    ASSERT_EQ(manager->_audioPool.size(), 3u);
    EXPECT_TRUE(manager->IsPlaying(AudioType::Win));
    // The longest clip lasts half a second; after it all three sources are free again.
    ASSERT_TRUE(world.StepUntil([&] { return !AnyActive(); }, 240));
    AudioSource* first = manager->_audioPool[0].AudioSource;
    manager->PlayRandom(AudioType::Button);
    EXPECT_EQ(manager->_audioPool.size(), 3u);
    // The first slot is taken over and now carries the new type, where it held Win before.
    EXPECT_EQ(manager->_audioPool[0].AudioType, AudioType::Button);
    EXPECT_TRUE(first->isPlaying());
}

TEST_F(Sound, PreloadedSourcesAreTakenFirstAndThePoolGrowsOnlyWhenAllPlay) {
    manager->PreloadSources(2);
    ASSERT_EQ(manager->_audioPool.size(), 2u);
    EXPECT_FALSE(AnyActive());
    // Both sources are remembered by address, to show that the ones made ahead are the ones that
    // play.
    AudioSource* a = manager->_audioPool[0].AudioSource;
    AudioSource* b = manager->_audioPool[1].AudioSource;
    manager->PlayRandom(AudioType::Win);
    manager->PlayRandom(AudioType::Button);
    EXPECT_EQ(manager->_audioPool.size(), 2u);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    manager->PlayRandom(AudioType::Win);  // both busy: one more is made, as before
    EXPECT_EQ(manager->_audioPool.size(), 3u);
    manager->PreloadSources(2);  // never shrinks or adds below what it holds
    EXPECT_EQ(manager->_audioPool.size(), 3u);
}

TEST_F(Sound, PlayIsAudibleAndRoutedToTheEntrysGroup) {
    // Entry 1 is the Button. Its group and its volume of 0.6 come from the catalogue, while the
    // pitch of 1.2 comes from the call.
    manager->AllAudioTypes[1].MixerGroup = manager->EffectsMixer;
    manager->Play(AudioType::Button, false, 0, 1.2f);
    ASSERT_EQ(manager->_audioPool.size(), 1u);
    const AudioItem& item = manager->_audioPool[0];
    EXPECT_TRUE(item.IsActive());
    EXPECT_EQ(item.AudioSource->outputAudioMixerGroup, manager->EffectsMixer);
    EXPECT_FLOAT_EQ(item.AudioSource->pitch, 1.2f);
    EXPECT_FLOAT_EQ(item.AudioSource->volume, 0.6f);
    manager->Play(AudioType::StoneFall);  // nothing in the catalogue: nothing plays
    EXPECT_EQ(manager->_audioPool.size(), 1u);
}

TEST_F(Sound, StopAtOnceAndWithAFade) {
    manager->PlayRandom(AudioType::Win, true);
    manager->PlayRandom(AudioType::Button, true);
    int called = 0;
    // With a fade of zero the callback runs inside Stop itself: the count is read without a step.
    // The second call shows that the callback may be left out.
    manager->Stop(AudioType::Win, 0, [&] { ++called; });
    manager->Stop(AudioType::Button, 0);
    EXPECT_EQ(called, 1);
    for (int t = 0; t <= 12; ++t) EXPECT_FALSE(manager->IsPlaying(static_cast<AudioType>(t))) << t;

    manager->PlayRandom(AudioType::Win, true);
    manager->Stop(AudioType::Win, 0.5f, [&] { ++called; });
    // Halfway through the fade the sound still counts as playing, only quieter. At 0.25 + 0.35 =
    // 0.6 seconds the fade is over, and the callback brings the shared count to 2.
    world.StepSeconds(0.25);
    EXPECT_TRUE(manager->IsPlaying(AudioType::Win));
    EXPECT_LT(manager->_audioPool[0].AudioSource->volume, 1.0f);
    world.StepSeconds(0.35);
    EXPECT_FALSE(manager->IsPlaying(AudioType::Win));
    EXPECT_EQ(called, 2);
}

TEST_F(Sound, MixerSwitches) {
    AudioMixer& mixer = AudioSystem::Get().mixer();
    auto value = [&](const char* p) {
        // Starts at a level none of the checks expects, so a failed read cannot pass as a real
        // value.
        float dB = 123;
        EXPECT_TRUE(mixer.GetFloat(p, dB)) << p;
        return dB;
    };
    // The argument means on, not muted: false drops the parameter to -80, and true brings music
    // back to 6 but effects to 0.
    manager->MuteMusicOnly(false);
    EXPECT_EQ(value("backgroundMasterVol"), -80);
    manager->MuteMusicOnly(true);
    EXPECT_EQ(value("backgroundMasterVol"), 6);
    manager->MuteEffectsOnly(false);
    EXPECT_EQ(value("effectsMasterVol"), -80);
    manager->MuteEffectsOnly(true);
    EXPECT_EQ(value("effectsMasterVol"), 0);
    manager->MuteAllSounds();
    EXPECT_EQ(value("masterVol"), -80);
    manager->ActivateAllSounds();
    EXPECT_EQ(value("masterVol"), 0);
    manager->SetAllSoundStatus(false);
    EXPECT_EQ(value("masterVol"), -80);
    // The level is given for a sound type but lands on the background group's parameter.
    manager->SetVolumeForAudioTypes(AudioType::Win, -12, 3);
    EXPECT_EQ(value("backgroundMasterVol"), -12);
}

TEST_F(Sound, Play3DMakesAPositionalSourceThatWaitsForTheCaller) {
    // With the last argument false the first matching entry is taken. With true the pick varies,
    // and forty draws make it practically certain that both clips turn up.
    AudioSource* first = manager->Play3D(AudioType::CastleUpgrade1, false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "3DSound");
    EXPECT_FLOAT_EQ(first->spatialBlend, 1.0f);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(first->clip->name(), "up-a");
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i)
        seen.insert(manager->Play3D(AudioType::CastleUpgrade1, false, true)->clip->name());
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(manager->_audioPool.empty());  // not pooled
}

TEST_F(Sound, StoneClipIsAudibleWithAnOptionalRandomPitch) {
    auto* go = world.Create("AudioGroups");
    auto* src = go->AddComponent<AudioSource>();
    auto* groups = go->AddComponent<AudioGroups>();
    groups->Stoneclip = Tone("stone", 0.2f);
    // No step comes before this, so the singleton and the source on the same object are already
    // found when the component is added.
    ASSERT_EQ(AudioGroups::singleton, groups);
    EXPECT_EQ(groups->AudioSource, src);
    groups->PlayStoneclip(false, 0.5f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->pitch, 1.0f);
    std::set<float> pitches;
    for (int i = 0; i < 10; ++i) {
        groups->PlayStoneclip(true, 0.5f);
        EXPECT_GE(src->pitch, 0.85f);
        EXPECT_LE(src->pitch, 1.15f);
        pitches.insert(src->pitch);
    }
    // At least two different pitches are needed, since a fixed value inside the range would pass
    // the bounds above.
    EXPECT_GT(pitches.size(), 1u);
}
