// Particle systems: the same seed gives the same particles, bursts and rates emit what they say,
// particles die at the end of their lifetime, the system stops (and can remove its object), and
// the clock it runs on stands still with the game's unless told otherwise.
#include <glm/geometric.hpp>

#include "SeamTest.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Time.h"

using namespace engine;
using seamtest::SeamTest;

namespace {

class ParticlesTest : public SeamTest {
  protected:
    ParticleSystem* MakeBurst(int count, float lifetime, bool loop = false) {
        auto* go = Make("fx");
        go->transform->localPosition = Vector3(2, 3, 0);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->loop = loop;
        ps->duration = 0.5f;
        ps->rateOverTime = 0.f;
        ps->bursts = {{0.f, count}};
        ps->startLifetime = lifetime;
        ps->startSpeed = MinMaxCurve(1.f, 3.f);
        ps->startSize = MinMaxCurve(0.5f, 1.f);
        ps->startColor = MinMaxGradient(Color::red(), Color::blue());
        ps->shapeType = ParticleSystemShapeType::Circle;
        return ps;
    }
};

using seam_particles = ParticlesTest;

std::vector<Particle> RunOnce(uint64_t seed, int frames) {
    World w;
    Random::InitState(seed);
    auto* go = w.CreateGameObject("fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = MinMaxCurve(20.f, 40.f);
    ps->startLifetime = MinMaxCurve(0.5f, 2.f);
    ps->startSpeed = MinMaxCurve(1.f, 4.f);
    ps->gravityModifier = 0.3f;
    for (int i = 0; i < frames; ++i) w.Step(seamtest::kDt);
    return ps->GetParticles();
}

TEST(seam_particles_determinism, SameSeedSameParticlesOtherSeedOtherParticles) {
    const auto a = RunOnce(42, 90), b = RunOnce(42, 90), c = RunOnce(43, 90);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].remainingLifetime, b[i].remainingLifetime);
        EXPECT_EQ(a[i].color, b[i].color);
    }
    bool differs = a.size() != c.size();
    for (size_t i = 0; !differs && i < a.size(); ++i) differs = a[i].position != c[i].position;
    EXPECT_TRUE(differs);
}

TEST_F(seam_particles, PlaysDoNotShiftTheGamesRandomSequenceBeyondOneDrawEach) {
    Random::InitState(7);
    Random::NextU64();
    const uint64_t second = Random::NextU64();
    Random::InitState(7);
    ParticleSystem* ps = MakeBurst(50, 1.f);  // plays on creation: one draw for its seed
    Step(10);
    EXPECT_EQ(ps->particleCount(), 50);
    EXPECT_EQ(Random::NextU64(), second);
}

TEST_F(seam_particles, BurstLivesItsLifetimeThenTheSystemStops) {
    ParticleSystem* ps = MakeBurst(12, 1.f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);  // simulation starts with the first frame
    Step();
    ASSERT_EQ(ps->particleCount(), 12);
    for (const Particle& p : ps->GetParticles()) {
        EXPECT_GE(p.startSize, 0.5f);
        EXPECT_LE(p.startSize, 1.f);
        EXPECT_GE(glm::length(p.velocity), 1.f - 1e-4f);
        EXPECT_LE(glm::length(p.velocity), 3.f + 1e-4f);
        EXPECT_NEAR(p.color.g, 0.f, 1e-6f);  // between red and blue
    }
    // Local simulation: particles are drawn around the object.
    const Vector3 w = ps->WorldPosition(ps->GetParticles()[0]);
    EXPECT_NEAR(w.x, 2.f + ps->GetParticles()[0].position.x, 1e-5f);

    Step(58);  // 58 frames since the burst: still alive
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_FALSE(ps->isEmitting());  // the 0.5 s duration is over
    EXPECT_TRUE(ps->isPlaying());
    Step(3);  // 61 frames: more than its one second
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->isStopped());
    // A stopped system plays again from the start.
    ps->Play();
    Step();
    EXPECT_EQ(ps->particleCount(), 12);
}

TEST_F(seam_particles, LoopingBurstRepeatsEachCycleAndRateEmitsPerSecond) {
    ParticleSystem* ps = MakeBurst(5, 10.f, true);
    Step(45);  // 0.75 s: the cycles that start at 0 and at 0.5 s
    EXPECT_EQ(ps->particleCount(), 10);

    auto* go = Make("rain");
    auto* rain = go->AddComponent<ParticleSystem>();
    rain->rateOverTime = 30.f;
    rain->startLifetime = 100.f;
    Step(60);
    EXPECT_NEAR(rain->particleCount(), 30, 1);
    rain->maxParticles = 40;
    Step(60);
    EXPECT_EQ(rain->particleCount(), 40);
}

TEST_F(seam_particles, StopLetsParticlesPlayOutAndCanRemoveTheObject) {
    ParticleSystem* ps = MakeBurst(8, 0.5f, true);
    ps->stopAction = ParticleSystemStopAction::Destroy;
    const Ref<GameObject> obj(ps->gameObject);
    Step(3);
    ps->Stop();
    EXPECT_TRUE(ps->isStopped());
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_EQ(ps->particleCount(), 8);
    Step(40);
    EXPECT_FALSE(obj);  // destroyed once its last particle died

    ParticleSystem* other = MakeBurst(8, 0.5f, true);
    Step();
    other->Stop(true, true);
    EXPECT_EQ(other->particleCount(), 0);
    EXPECT_FALSE(other->IsAlive());
}

TEST_F(seam_particles, RunsOnScaledTimeUnlessToldOtherwise) {
    ParticleSystem* scaled = MakeBurst(3, 0.2f);
    ParticleSystem* unscaled = MakeBurst(3, 0.2f);
    unscaled->useUnscaledTime = true;
    Step();
    Time::timeScale = 0.f;
    Step(30);
    EXPECT_EQ(scaled->particleCount(), 3);
    EXPECT_EQ(unscaled->particleCount(), 0);
    Time::timeScale = 1.f;
    Step(30);
    EXPECT_EQ(scaled->particleCount(), 0);
}

TEST_F(seam_particles, ChildrenPlayAndStopWithTheirParentAndDisablingClears) {
    ParticleSystem* parent = MakeBurst(2, 5.f);
    parent->playOnAwake = false;
    ParticleSystem* child = MakeBurst(3, 5.f);
    child->playOnAwake = false;
    child->transform()->SetParent(parent->transform(), false);
    // Both were created playing (playOnAwake was on when they were added); start over.
    parent->Stop(true, true);
    EXPECT_FALSE(child->isPlaying());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    Step();
    EXPECT_EQ(parent->particleCount() + child->particleCount(), 5);
    parent->gameObject->SetActive(false);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_FALSE(parent->IsAlive());
}

}  // namespace
