#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

class Mesh;

// CPU particles, simulated in Update (headless too) and drawn as small
// camera-facing shapes in one instanced call per system.
class ParticleSystem : public Component {
public:
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 10;
    };
    enum class Shape { Point, Sphere, Cone };
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        Color color{1};
    };

    // Settings.
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float rateOverTime = 10.0f;
    std::vector<Burst> bursts;
    float startLifetime = 1.0f, startLifetimeMax = -1;  // max < 0: fixed value
    float startSpeed = 3.0f, startSpeedMax = -1;
    float startSize = 0.3f, startSizeMax = -1;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};  // colour reached at the end of life
    float endSizeFactor = 0.3f;  // size at the end of life, as a share of the start size
    float gravityModifier = 0.0f;
    float drag = 0.0f;
    int maxParticles = 500;
    Shape shape = Shape::Cone;
    float shapeRadius = 0.1f;
    float coneAngle = 25.0f;  // degrees around the local +y
    bool worldSpace = true;
    std::shared_ptr<Mesh> mesh;  // null: a small flat hexagon

    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Spawns `count` particles now.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    // Still has live particles or is emitting.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances by `dt` (Update calls it with the frame's delta time).
    void Simulate(float dt);

    // World position of a particle (local particles move with the object).
    Vector3 ParticleWorldPosition(const Particle& p) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float Range(float lo, float hi);
    void SpawnOne();
    void ReserveForPeak();

    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    float time_ = 0;
    float emitCarry_ = 0;
    size_t nextBurst_ = 0;
    bool playing_ = false;
};

}  // namespace platform
