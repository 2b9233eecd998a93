/*
 * Runs one particle effect from seeding to its stop action. Play seeds the private generator
 * through Restart, and Update then feeds scaled frame time to Simulate, which ages and moves the
 * live particles before it emits new ones through EmitOne. Emission and state are separate: a
 * stopped system keeps simulating until its last particle dies. FinishIfDone runs after each
 * change that may end the run and fires the stop action at most once per Restart.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

namespace {
// Floor for the cycle length: with a looping duration of 0 the emission loop in Simulate would
// take steps of 0 and never finish.
constexpr float kMinDuration = 0.05f;
constexpr float kTwoPi = 6.28318530718f;

// Advances x as well as returning a mixed value, so two calls on one seed give two different words
// for the generator state.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

float ParticleSystem::Rand() {
    // xorshift128+, as engine::Random, but private to this system.
    uint64_t a = rng[0];
    const uint64_t b = rng[1];
    rng[0] = b;
    a ^= a << 23;
    rng[1] = a ^ b ^ (a >> 17) ^ (b >> 26);
    // The shift keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1)
    // and never rounds up to 1.
    return static_cast<float>((rng[1] + b) >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::Restart() {
    uint64_t seed = useAutoRandomSeed ? Random::NextU64() : randomSeed;
    rng[0] = SplitMix(seed);
    rng[1] = SplitMix(seed);
    // An all-zero state would make xorshift return 0 for ever.
    if (!rng[0] && !rng[1]) rng[1] = 1;
    state = State::Playing;
    emitting = true;
    stopActionPending = true;
    cycleTime = 0.f;
    rateCarry = 0.f;
    // Drawn after seeding, so a fixed randomSeed also fixes the delay. Particles left from an
    // earlier run are not cleared here.
    delayLeft = std::max(0.f, startDelay.Evaluate(Rand()));
}

void ParticleSystem::Play(bool withChildren) {
    auto one = [](ParticleSystem* ps) {
        if (ps->state == State::Paused) {
            ps->state = State::Playing;
            return;
        }
        // A run that has ended its emission but still has live particles falls through and
        // restarts.
        if (ps->state == State::Playing && ps->emitting) return;
        ps->Restart();
    };
    one(this);
    if (withChildren && gameObject)
        for (ParticleSystem* ps : gameObject->GetComponentsInChildren<ParticleSystem>())
            if (ps != this) one(ps);
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    auto one = [clear](ParticleSystem* ps) {
        // Must come before FinishIfDone, which returns at once while the system is emitting. If
        // particles remain, the stop action waits until Simulate removes the last of them.
        ps->emitting = false;
        if (ps->state == State::Playing || ps->state == State::Paused) ps->state = State::Stopped;
        if (clear) ps->particles.clear();
        ps->FinishIfDone();
    };
    one(this);
    if (withChildren && gameObject)
        for (ParticleSystem* ps : gameObject->GetComponentsInChildren<ParticleSystem>())
            if (ps != this) one(ps);
}

void ParticleSystem::Pause(bool withChildren) {
    auto one = [](ParticleSystem* ps) {
        // A stopped system whose particles are still playing out can be paused too, which freezes
        // them.
        if (ps->state == State::Playing || !ps->particles.empty()) ps->state = State::Paused;
    };
    one(this);
    if (withChildren && gameObject)
        for (ParticleSystem* ps : gameObject->GetComponentsInChildren<ParticleSystem>())
            if (ps != this) one(ps);
}

void ParticleSystem::Clear(bool withChildren) {
    particles.clear();
    // Removing the last particles may complete a run whose emission is already over, and so
    // trigger its stop action.
    FinishIfDone();
    if (withChildren && gameObject)
        for (ParticleSystem* ps : gameObject->GetComponentsInChildren<ParticleSystem>())
            if (ps != this) {
                ps->particles.clear();
                ps->FinishIfDone();
            }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (emitting || !particles.empty()) return true;
    if (withChildren && gameObject)
        for (ParticleSystem* ps : gameObject->GetComponentsInChildren<ParticleSystem>())
            if (ps != this && (ps->emitting || !ps->particles.empty())) return true;
    return false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == ParticleSystemSimulationSpace::World || !transform()) return p.position;
    return transform()->TransformPoint(p.position);
}

void ParticleSystem::Emit(int count) {
    // With a fixed randomSeed, each Emit on a stopped, empty system repeats the same sequence.
    if (state == State::Stopped && particles.empty()) {
        // Emitting on a system that never played still needs a seeded generator.
        uint64_t seed = useAutoRandomSeed ? Random::NextU64() : randomSeed;
        rng[0] = SplitMix(seed);
        rng[1] = SplitMix(seed);
        if (!rng[0] && !rng[1]) rng[1] = 1;
    }
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the cap the particle is dropped before any draw, so it uses up no random numbers.
    if (static_cast<int>(particles.size()) >= maxParticles) return;
    Particle p;
    // The order of the draws matters: changing it changes what a given randomSeed produces.
    p.startLifetime = startLifetime.Evaluate(Rand());
    const float speed = startSpeed.Evaluate(Rand());
    p.startSize = p.size = startSize.Evaluate(Rand());
    p.rotation = startRotation.Evaluate(Rand());
    p.startColor = p.color = startColor.Evaluate(Rand());
    Vector3 pos(0.f), dir(0.f, 1.f, 0.f);
    switch (shapeType) {
        case ParticleSystemShapeType::Point: {
            const float a = Rand() * kTwoPi;
            dir = Vector3(std::cos(a), std::sin(a), 0.f);
            break;
        }
        case ParticleSystemShapeType::Circle: {
            const float a = Rand() * kTwoPi;
            // The square root spreads particles evenly over the area: a draw of 0.25 gives half
            // the radius, and that inner disc is a quarter of the whole.
            const float r = shapeRadius * std::sqrt(Rand());
            dir = Vector3(std::cos(a), std::sin(a), 0.f);
            pos = dir * r;
            break;
        }
        case ParticleSystemShapeType::Cone: {
            // Particles from the edge of the base leave at the full angle, as from a real cone.
            const float off = Rand() * 2.f - 1.f;
            // The angle is measured from +y, hence sine for x. With shapeAngle 25, an off of 0.5
            // starts halfway to the right edge and leans 12.5 degrees.
            const float a = glm::radians(off * shapeAngle);
            pos = Vector3(off * shapeRadius, 0.f, 0.f);
            dir = Vector3(std::sin(a), std::cos(a), 0.f);
            break;
        }
    }
    // Keeps startLifetime above zero for every stored particle, since Simulate divides by it.
    if (p.startLifetime <= 0.f) return;
    if (simulationSpace == ParticleSystemSimulationSpace::World && transform()) {
        const glm::mat4 m = transform()->localToWorldMatrix();
        p.position = Vector3(m * glm::vec4(pos, 1.f));
        // A w of 0 leaves out the translation, and normalising keeps the object's scale from
        // changing the speed. If the scale flattens the direction to zero, the local one stays.
        const Vector3 wd = Vector3(m * glm::vec4(dir, 0.f));
        const float len = glm::length(wd);
        dir = len > 0.f ? wd / len : dir;
    } else {
        p.position = pos;
    }
    p.velocity = dir * speed;
    p.remainingLifetime = p.startLifetime;
    particles.push_back(p);
}

void ParticleSystem::Simulate(float t) {
    // Written this way round so that NaN is rejected along with zero and negative times.
    if (!(t > 0.f)) return;
    const float g = gravityModifier * 9.81f;
    // Expired particles go first, which frees room under maxParticles for this step's emission and
    // keeps f below 1.
    std::erase_if(particles, [t](Particle& p) {
        p.remainingLifetime -= t;
        return p.remainingLifetime <= 0.f;
    });
    for (Particle& p : particles) {
        p.velocity.y -= g * t;
        p.position += p.velocity * t;
        // Share of life used: 1 of 4 seconds remaining gives 0.75, and a start size of 2 shrinking
        // from 1 to 0 is then 0.5.
        const float f = 1.f - p.remainingLifetime / p.startLifetime;
        p.color = colorOverLifetimeEnabled
                      ? p.startColor * Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, f)
                      : p.startColor;
        p.size =
            sizeOverLifetimeEnabled
                ? p.startSize * (sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * f)
                : p.startSize;
    }
    float left = t;
    // The delay uses up time first and only the rest emits: a delay of 0.02 in a step of 0.05
    // leaves 0.03.
    if (emitting && delayLeft > 0.f) {
        const float d = std::min(delayLeft, left);
        delayLeft -= d;
        left -= d;
    }
    const float dur = std::max(duration, kMinDuration);
    // Splits the time at cycle ends so that bursts near the wrap are not missed. With a cycle of
    // 1, a cycleTime of 0.9 and 0.3 left, it steps 0.1, wraps, then steps 0.2.
    while (emitting && left > 0.f) {
        const float step = std::min(left, dur - cycleTime);
        const float t0 = cycleTime, t1 = cycleTime + step;
        if (emissionEnabled) {
            // A burst fires in the frame whose span [t0, t1) holds its time.
            for (const auto& b : bursts)
                if (b.time >= t0 && b.time < t1)
                    for (int i = 0; i < b.count; ++i) EmitOne();
            // A single constant draws nothing, so the number of frames does not shift the random
            // sequence.
            const float rate = rateOverTime.constantMin == rateOverTime.constantMax
                                   ? rateOverTime.constantMax
                                   : rateOverTime.Evaluate(Rand());
            // The fraction carries over to later steps: 10 per second over 0.0625 s adds 0.625, so
            // the first step emits none and the second reaches 1.25, emits one and keeps 0.25.
            rateCarry += std::max(0.f, rate) * step;
            const int n = static_cast<int>(rateCarry);
            rateCarry -= static_cast<float>(n);
            for (int i = 0; i < n; ++i) EmitOne();
        }
        cycleTime = t1;
        left -= step;
        if (cycleTime >= dur) {
            if (loop)
                cycleTime = 0.f;
            else
                emitting = false;
        }
    }
    FinishIfDone();
}

void ParticleSystem::FinishIfDone() {
    if (emitting || !particles.empty()) return;
    if (state == State::Playing) state = State::Stopped;
    // Only Restart sets the pending flag, so particles from Emit alone never cause a stop action.
    // A paused system keeps its action pending.
    if (!stopActionPending || state != State::Stopped) return;
    stopActionPending = false;
    if (!gameObject) return;
    if (stopAction == ParticleSystemStopAction::Destroy)
        engine::Destroy(gameObject);
    else if (stopAction == ParticleSystemStopAction::Disable)
        gameObject->SetActive(false);
}

void ParticleSystem::OnEnable() {
    // Children are left out; each system follows its own playOnAwake when it is enabled.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    state = State::Stopped;
    emitting = false;
    // Being disabled drops the pending action, so it does not count as a finished run.
    stopActionPending = false;
    particles.clear();
}

void ParticleSystem::Update() {
    if (state == State::Paused) return;
    // Stopped alone is not enough to skip the frame, as live particles still have to play out.
    if (state == State::Stopped && particles.empty()) return;
    const float dt = (useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime) * simulationSpeed;
    Simulate(dt);
}

}  // namespace engine
