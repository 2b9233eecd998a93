#pragma once
// A small particle system: bursts and a steady rate, lifetime, start speed, size, colour and
// rotation (each a constant or a random pick between two), gravity, and linear colour and size
// over lifetime. It simulates on the world's clock, so headless runs and the window agree; its
// random numbers come from its own generator, seeded from engine::Random when it starts playing
// (or from randomSeed), so effects do not disturb the game's random sequence between plays.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

namespace engine {

// A constant, or a uniform pick between two constants.
struct MinMaxCurve {
    float constantMin = 0.f;
    float constantMax = 0.f;
    MinMaxCurve() = default;
    MinMaxCurve(float c) : constantMin(c), constantMax(c) {}
    MinMaxCurve(float lo, float hi) : constantMin(lo), constantMax(hi) {}
    // The upper constant (the value when it is a single constant).
    float constant() const { return constantMax; }
    float Evaluate(float u) const { return constantMin + (constantMax - constantMin) * u; }
};

// A colour, or a uniform blend between two colours.
struct MinMaxGradient {
    Color colorMin = Color::white();
    Color colorMax = Color::white();
    MinMaxGradient() = default;
    MinMaxGradient(Color c) : colorMin(c), colorMax(c) {}
    MinMaxGradient(Color lo, Color hi) : colorMin(lo), colorMax(hi) {}
    Color color() const { return colorMax; }
    Color Evaluate(float u) const { return Color::Lerp(colorMin, colorMax, u); }
};

struct ParticleBurst {
    float time = 0.f;  // seconds into each cycle
    int count = 1;
};

struct Particle {
    Vector3 position{0.f};  // local or world, as the system's simulationSpace says
    Vector3 velocity{0.f};
    float startLifetime = 1.f;
    float remainingLifetime = 1.f;
    float startSize = 1.f;
    float size = 1.f;
    float rotation = 0.f;  // degrees around z
    Color startColor = Color::white();
    Color color = Color::white();
    float age() const { return startLifetime - remainingLifetime; }
};

enum class ParticleSystemSimulationSpace { Local, World };
// Point: random direction in the plane. Circle: from inside the radius, outwards. Cone: upwards
// (+y of the object) within angle degrees either side, from a base radius wide.
enum class ParticleSystemShapeType { Point, Circle, Cone };
enum class ParticleSystemStopAction { None, Disable, Destroy };

class ParticleSystem : public Renderer {
  public:
    // --- main ---
    float duration = 5.f;
    bool loop = true;
    bool playOnAwake = true;
    MinMaxCurve startDelay = 0.f;
    MinMaxCurve startLifetime = 5.f;
    MinMaxCurve startSpeed = 5.f;
    MinMaxCurve startSize = 1.f;
    MinMaxCurve startRotation = 0.f;
    MinMaxGradient startColor;
    float gravityModifier = 0.f;  // times 9.81 world units per second squared, downwards
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1.f;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;
    // --- emission ---
    bool emissionEnabled = true;
    MinMaxCurve rateOverTime = 10.f;
    std::vector<ParticleBurst> bursts;
    // --- shape ---
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float shapeRadius = 1.f;
    float shapeAngle = 25.f;
    // --- over lifetime (linear from start to end; multiplied into the start values) ---
    bool colorOverLifetimeEnabled = false;
    Color colorOverLifetimeStart = Color::white();
    Color colorOverLifetimeEnd = Color::white();
    bool sizeOverLifetimeEnabled = false;
    float sizeOverLifetimeStart = 1.f;
    float sizeOverLifetimeEnd = 1.f;
    // --- renderer ---
    std::string sprite;

    // Starts (or restarts after a stop) from time 0; nothing while already playing.
    // withChildren also plays the particle systems below this object.
    void Play(bool withChildren = true);
    // Stops emitting; live particles play out unless clear is true.
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits count particles at once, playing or not.
    void Emit(int count);
    // Advances the simulation by t seconds (as Update does each frame).
    void Simulate(float t);

    // Playing from Play until Stop, or until a non-looping run has emitted and its particles died.
    bool isPlaying() const { return state == State::Playing; }
    bool isPaused() const { return state == State::Paused; }
    bool isStopped() const { return state == State::Stopped; }
    bool isEmitting() const { return emitting; }
    // Emitting or with live particles.
    bool IsAlive(bool withChildren = true) const;
    float time() const { return cycleTime; }
    int particleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& GetParticles() const { return particles; }
    Vector3 WorldPosition(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    enum class State { Stopped, Playing, Paused };
    void Restart();
    void EmitOne();
    void FinishIfDone();
    float Rand();
    uint64_t rng[2] = {1, 2};
    std::vector<Particle> particles;
    State state = State::Stopped;
    bool emitting = false;
    bool stopActionPending = false;
    float cycleTime = 0.f;
    float delayLeft = 0.f;
    float rateCarry = 0.f;
};

}  // namespace engine
