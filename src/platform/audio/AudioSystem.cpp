#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace platform {

AudioSystem::AudioSystem(AudioSettings settings) : settings_(settings) {
    settings_.sampleRate = std::clamp(settings_.sampleRate, 8000, 192000);
    settings_.bufferFrames = std::clamp(settings_.bufferFrames, 64, 8192);
    settings_.maxVoices = std::clamp(settings_.maxVoices, 1, 1024);
    voices_.resize(settings_.maxVoices);
    if (settings_.headless) return;

    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) {
        // The dummy driver plays nothing anyway; mixing per frame keeps runs reproducible.
        log::Info("[audio] dummy driver: mixing without a device");
        return;
    }
    // Opening the device (driver probing, a sound server's handshake) takes up to a
    // tenth of a second; the window and the first frame need not wait for it. Until it
    // is open the voices are mixed per frame as without a device.
    opener_ = std::thread([this] {
        OpenDevice();
        // SDL keeps per-thread data (its error text) that it frees only for its own threads.
        SDL_TLSCleanup();
    });
}

void AudioSystem::OpenDevice() {
    // Only the audio subsystem is touched here: its reference count is its own, apart
    // from those of the video and input subsystems the main thread starts meanwhile.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warn(Str("[audio] no audio subsystem (", SDL_GetError(), "); running silent"));
        return;
    }
    sdlInited_ = true;
    SDL_AudioSpec want{};
    want.freq = settings_.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(settings_.bufferFrames);
    want.callback = &AudioSystem::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        log::Warn(Str("[audio] no sound device (", SDL_GetError(), "); running silent"));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlInited_ = false;
        return;
    }
    log::Info(Str("[audio] device open: ", SDL_GetCurrentAudioDriver(), ", ", have.freq, " Hz"));
    {
        // The main thread stops mixing once it sees the device; the callback takes over.
        std::lock_guard lock(mutex_);
        device_.store(device);
    }
    SDL_PauseAudioDevice(device, 0);
}

void AudioSystem::WaitForDevice() {
    if (opener_.joinable()) opener_.join();
}

AudioSystem::~AudioSystem() {
    OnShutdown();
}

void AudioSystem::OnShutdown() {
    WaitForDevice();
    if (const uint32_t device = device_.exchange(0)) SDL_CloseAudioDevice(device);
    if (sdlInited_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlInited_ = false;
    }
}

AudioSystem* AudioSystem::TryGet() {
    Engine* e = Engine::TryGet();
    return e ? e->GetSystem<AudioSystem>() : nullptr;
}

AudioSystem& AudioSystem::Get() {
    Engine& e = Engine::Get();
    if (auto* s = e.GetSystem<AudioSystem>()) return *s;
    AudioSettings headless;
    headless.headless = true;
    return e.AddSystem<AudioSystem>(headless);
}

void AudioSystem::Callback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<AudioSystem*>(user);
    // SDL passes the length in bytes, and a stereo frame takes 8 of them, so 8192 bytes are 1024
    // frames.
    self->Render(reinterpret_cast<float*>(stream), len / int(sizeof(float) * 2));
}

VoiceId AudioSystem::StartVoice(AudioClipPtr clip, const VoiceParams& params, uint64_t owner,
                                float volumeScale, bool oneShot) {
    // A clip without frames has nothing to interpolate and would make the loop wrap in MixVoice
    // divide by zero.
    if (!clip || clip->samples() == 0) return {};
    std::lock_guard lock(mutex_);
    for (uint32_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (v.active) continue;
        v.clip = std::move(clip);
        v.position = 0;
        v.params = params;
        v.scale = volumeScale;
        v.oneShot = oneShot;
        if (oneShot) v.params.loop = false;
        v.curLeft = params.gainLeft * volumeScale;
        v.curRight = params.gainRight * volumeScale;
        v.owner = owner;
        v.generation = nextGeneration_++;
        // Generation 0 means "no voice", so the counter skips it when it wraps around.
        if (nextGeneration_ == 0) nextGeneration_ = 1;
        v.active = true;
        return {i, v.generation};
    }
    // Logged once in the system's lifetime, not for each dropped sound.
    if (!warnedFull_) {
        log::Warn(Str("[audio] all ", voices_.size(), " voices busy; sound dropped"));
        warnedFull_ = true;
    }
    return {};
}

void AudioSystem::StopVoice(VoiceId id) {
    if (!id || id.index >= voices_.size()) return;
    std::lock_guard lock(mutex_);
    Voice& v = voices_[id.index];
    // The slot may have been reused since the id was given out. An id of slot 3, generation 7 no
    // longer matches once slot 3 holds generation 8, so the newer sound is left alone.
    if (v.active && v.generation == id.generation) {
        v.active = false;
        v.clip.reset();
    }
}

void AudioSystem::StopOwner(uint64_t owner) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.active && v.owner == owner) {
            v.active = false;
            v.clip.reset();
        }
}

void AudioSystem::UpdateOwner(uint64_t owner, const VoiceParams& params) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.active && v.owner == owner) {
            // The current gains are left as they are; MixVoice ramps from them to the new ones in
            // its next block.
            v.params = params;
            // The parameters carry the source's own loop setting, which would otherwise make a
            // one-shot repeat.
            if (v.oneShot) v.params.loop = false;
        }
}

bool AudioSystem::IsPlaying(VoiceId id) const {
    if (!id || id.index >= voices_.size()) return false;
    std::lock_guard lock(mutex_);
    const Voice& v = voices_[id.index];
    return v.active && v.generation == id.generation;
}

bool AudioSystem::IsOwnerPlaying(uint64_t owner) const {
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_)
        if (v.active && v.owner == owner) return true;
    return false;
}

float AudioSystem::VoiceTime(VoiceId id) const {
    if (!id || id.index >= voices_.size()) return 0;
    std::lock_guard lock(mutex_);
    const Voice& v = voices_[id.index];
    // An inactive voice has already dropped its clip, so this check must come before the clip's
    // frequency is read.
    if (!v.active || v.generation != id.generation) return 0;
    return static_cast<float>(v.position / v.clip->frequency());
}

int AudioSystem::activeVoiceCount() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_) n += v.active;
    return n;
}

void AudioSystem::MixVoice(Voice& v, float* out, int frames, float busGain) {
    const AudioClip& clip = *v.clip;
    const int n = clip.samples();
    const int ch = clip.channels();
    const double step =
        std::clamp(v.params.pitch, 0.05f, 8.0f) * double(clip.frequency()) / settings_.sampleRate;
    const float targetL = v.params.gainLeft * v.scale * busGain;
    const float targetR = v.params.gainRight * v.scale * busGain;
    if (!clip.ready()) {
        // Samples still being synthesised: the voice runs on in silence (never waiting
        // here), so it ends when it would have and joins in where it is once they come.
        SkipVoice(v, frames, targetL, targetR);
        return;
    }
    const float* data = clip.data().data();
    // Ramp gain changes over the block so volume and pan moves do not click.
    const float dL = (targetL - v.curLeft) / frames, dR = (targetR - v.curRight) / frames;
    double pos = v.position;
    for (int i = 0; i < frames; ++i) {
        if (pos >= n) {
            if (!v.params.loop) {
                v.active = false;
                break;
            }
            pos = std::fmod(pos, double(n));
        }
        int i0 = static_cast<int>(pos);
        int i1 = i0 + 1;
        if (i1 >= n) i1 = v.params.loop ? 0 : i0;
        float t = static_cast<float>(pos - i0);
        float l = data[i0 * ch] + (data[i1 * ch] - data[i0 * ch]) * t;
        float r = ch == 2 ? data[i0 * ch + 1] + (data[i1 * ch + 1] - data[i0 * ch + 1]) * t : l;
        v.curLeft += dL;
        v.curRight += dR;
        out[2 * i] += l * v.curLeft;
        out[2 * i + 1] += r * v.curRight;
        pos += step;
    }
    v.curLeft = targetL;
    v.curRight = targetR;
    v.position = pos;
    if (!v.active) v.clip.reset();
}

void AudioSystem::SkipVoice(Voice& v, int frames, float targetL, float targetR) {
    const AudioClip& clip = *v.clip;
    const double n = clip.samples();
    const double step =
        std::clamp(v.params.pitch, 0.05f, 8.0f) * double(clip.frequency()) / settings_.sampleRate;
    // Where the mixing loop would be: it ends or wraps a voice when a sample starts past the
    // end, so the last step of the block is taken after that check.
    double last = v.position + step * (frames - 1);
    if (last >= n) {
        if (!v.params.loop) {
            v.active = false;
            v.clip.reset();
            v.position = last;
            v.curLeft = targetL;
            v.curRight = targetR;
            return;
        }
        last = std::fmod(last, n);
    }
    v.position = last + step;
    v.curLeft = targetL;
    v.curRight = targetR;
}

void AudioSystem::Render(float* out, int frames) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    if (frames <= 0) return;
    const float listener = std::clamp(AudioListener::volume.load(std::memory_order_relaxed), 0.0f, 1.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        AudioMixerGroup* g = v.params.group ? v.params.group : &mixer_.master();
        MixVoice(v, out, frames, g->EffectiveGain() * listener);
    }
    Limit(out, frames);
}

// Many loud voices at once summed past full scale: a hard clip squares the waves off
// (a harsh crackle), so the mix is turned down at once at a peak, held there while the
// loud part goes on and brought back up over about a tenth of a second after it. Mixes
// below full scale pass untouched.
void AudioSystem::Limit(float* out, int frames) {
    const float rate = static_cast<float>(settings_.sampleRate);
    const float release = 1.0f - std::exp(-1.0f / (0.1f * rate));
    const int holdFrames = static_cast<int>(0.05f * rate);
    float gain = limiterGain_;
    int hold = limiterHold_;
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        if (peak * gain > 1.0f) gain = 1.0f / peak;
        if (gain < 1.0f && peak * gain >= 0.98f) hold = holdFrames;
        l = std::clamp(l * gain, -1.0f, 1.0f);
        r = std::clamp(r * gain, -1.0f, 1.0f);
        if (hold > 0)
            --hold;
        else
            gain += (1.0f - gain) * release;
    }
    limiterHold_ = hold;
    limiterGain_ = gain;
}

void AudioSystem::Advance(double seconds) {
    if (seconds <= 0) return;
    pendingFrames_ += seconds * settings_.sampleRate;
    // Nobody hears this: voices only move on (ending, looping) by the blocks the device
    // would have taken, without their samples being mixed.
    const float listener = std::clamp(AudioListener::volume.load(std::memory_order_relaxed), 0.0f, 1.0f);
    while (pendingFrames_ >= 1.0) {
        int frames = static_cast<int>(std::min<double>(pendingFrames_, settings_.bufferFrames));
        std::lock_guard lock(mutex_);
        for (Voice& v : voices_) {
            if (!v.active) continue;
            AudioMixerGroup* g = v.params.group ? v.params.group : &mixer_.master();
            const float bus = g->EffectiveGain() * listener;
            SkipVoice(v, frames, v.params.gainLeft * v.scale * bus, v.params.gainRight * v.scale * bus);
        }
        pendingFrames_ -= frames;
    }
}

void AudioSystem::Register(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) {
    std::erase(sources_, s);
}

void AudioSystem::SyncSources() {
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->SyncVoices();
}

void AudioSystem::OnFrameEnd() {
    SyncSources();
    if (!device_.load()) {
        if (Engine* e = Engine::TryGet()) Advance(e->time().unscaledDeltaTime());
    }
}

}  // namespace platform
