/*
 * Simulates particles on the CPU and holds the list that others read for drawing. Play sorts the
 * bursts, reserves memory and rewinds the cycle; Simulate then spawns through Emit and SpawnOne
 * from the rate and the due bursts, moves and fades the live particles, and erases the expired
 * ones. Emission depends on playing_, but ageing does not, so particles left after Stop still run
 * out. Bursts are consumed through nextBurst_, which only works while the list is sorted by time.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Registry.h"

namespace platform {

namespace {
// Visual randomness of its own, so particles never shift the game's seeded draws.
uint32_t nextSeed = 0x9E3779B9u;
const Vector3 kGravity{0, -9.81f, 0};

// Stable and in place: std::stable_sort takes a heap buffer on every call.
void SortByTime(std::vector<ParticleSystem::Burst>& bursts) {
    for (size_t i = 1; i < bursts.size(); ++i) {
        ParticleSystem::Burst b = bursts[i];
        size_t j = i;
        for (; j > 0 && bursts[j - 1].time > b.time; --j) bursts[j] = bursts[j - 1];
        bursts[j] = b;
    }
}
}  // namespace

// Takes the shared seed and then steps it, so the next system to wake starts from a different
// seed. Seeding comes before Play so that spawning draws from the seeded generator.
void ParticleSystem::Awake() {
    rng_.seed(nextSeed);
    nextSeed = nextSeed * 1664525u + 1013904223u;
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    render::Registry<ParticleSystem>::Add(this);
}
void ParticleSystem::OnDisable() {
    render::Registry<ParticleSystem>::Remove(this);
}

// Does nothing while already playing. After a Stop it starts the cycle from zero but leaves live
// particles in place.
void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    SortByTime(bursts);
    ReserveForPeak();
    time_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::ReserveForPeak() {
    // Room for what one cycle can have alive at once, taken when play starts, so
    // spawning in the middle of a battle does not grow the list (a pooled effect
    // keeps it from one use to the next).
    const float life = std::max(startLifetime, startLifetimeMax);
    // A looping system can have bursts from several cycles alive together. With lifetime 1,
    // duration 5, rate 10 and one burst of 10, cycles is ceil(0.2) + 1 = 2 and the peak is 11 + 20
    // = 31.
    const float cycles = loop && duration > 0 ? std::ceil(life / duration) + 1 : 1;
    float peak = std::ceil(rateOverTime * life) + 1;
    for (const Burst& b : bursts) peak += static_cast<float>(std::max(0, b.count)) * cycles;
    const auto wanted = static_cast<size_t>(std::clamp(peak, 0.0f, static_cast<float>(std::max(0, maxParticles))));
    if (particles_.capacity() < wanted) particles_.reserve(wanted);
}

float ParticleSystem::Range(float lo, float hi) {
    // This is how a maximum of -1 means a fixed value: the range is inverted, so the low end is
    // returned and no random number is drawn.
    if (hi < lo) return lo;
    std::uniform_real_distribution<float> d(lo, hi);
    return d(rng_);
}

void ParticleSystem::SpawnOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    Vector3 dir{0, 1, 0};
    Vector3 offset{0};
    switch (shape) {
        case Shape::Point:
            break;
        case Shape::Sphere: {
            Vector3 v;
            // Points are redrawn until they fall inside the unit ball, which keeps directions even
            // where a cube would favour its corners. Very short vectors are refused because
            // normalising them is unstable.
            do {
                v = {Range(-1, 1), Range(-1, 1), Range(-1, 1)};
            } while (glm::dot(v, v) > 1 || glm::dot(v, v) < 1e-4f);
            dir = glm::normalize(v);
            offset = dir * shapeRadius;
            break;
        }
        case Shape::Cone: {
            float a = Range(0, 2 * math::Pi);
            float spread = std::sin(glm::radians(coneAngle)) * std::sqrt(Range(0, 1));
            dir = glm::normalize(Vector3(std::cos(a) * spread, 1, std::sin(a) * spread));
            offset = Vector3(std::cos(a), 0, std::sin(a)) * shapeRadius * Range(0, 1);
            break;
        }
    }
    // The floor keeps the age / lifetime division in Simulate away from zero.
    p.lifetime = std::max(0.01f, Range(startLifetime, startLifetimeMax));
    p.size = Range(startSize, startSizeMax);
    p.color = startColor;
    float speed = Range(startSpeed, startSpeedMax);
    if (worldSpace) {
        const Transform& t = transform();
        p.position = t.TransformPoint(offset);
        p.velocity = t.TransformDirection(dir) * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (playing_) {
        // Bursts may be set after Play (often right after AddComponent).
        auto byTime = [](const Burst& a, const Burst& b) { return a.time < b.time; };
        if (!std::is_sorted(bursts.begin(), bursts.end(), byTime)) {
            SortByTime(bursts);
            ReserveForPeak();
            nextBurst_ = 0;
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time < time_) ++nextBurst_;
        }
        float from = time_;
        time_ += dt;
        emitCarry_ += rateOverTime * dt;
        // The fraction is carried to later frames. At rate 10 and dt 0.016 each frame adds 0.16,
        // so the seventh reaches 1.12, spawns one and keeps 0.12.
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        for (; nextBurst_ < bursts.size(); ++nextBurst_) {
            if (bursts[nextBurst_].time > time_) break;
            if (bursts[nextBurst_].time >= from) Emit(bursts[nextBurst_].count);
        }
        if (time_ >= duration) {
            if (loop) {
                time_ = std::fmod(time_, std::max(1e-3f, duration));
                nextBurst_ = 0;
                // Bursts already passed in the new cycle fire now.
                for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_; ++nextBurst_)
                    Emit(bursts[nextBurst_].count);
            } else {
                playing_ = false;
            }
        }
    }
    Vector3 g = kGravity * gravityModifier;
    // Exponential decay makes the drag independent of how time is sliced: with drag 1, one step of
    // 0.5 s keeps about 0.607, as do two steps of 0.25 s.
    float keep = drag > 0 ? std::exp(-drag * dt) : 1.0f;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        float t = math::Clamp01(p.age / p.lifetime);
        p.color = math::Lerp(startColor, endColor, t);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Update() {
    Simulate(GameTime().deltaTime());
}

Vector3 ParticleSystem::ParticleWorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().TransformPoint(p.position);
}

}  // namespace platform
