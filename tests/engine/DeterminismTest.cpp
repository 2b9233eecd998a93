// Same seed, same inputs, same run: a small world driven by random numbers, per-frame updates,
// routines, spawning and destruction, hashed frame by frame.
#include <cstring>

#include "EngineTest.h"
#include "engine/Random.h"
#include "engine/Tween.h"

using namespace engine;
using namespace enginetest;

namespace {

// All wanderers draw from the one shared generator, so a change in the order in which they start,
// update or resume changes every later draw. That is what makes this small world sensitive to any
// lapse in ordering.
class Wanderer : public Component {
  public:
    Vector3 velocity{0.f};
    // Counts children ever made and is never lowered, so a destroyed child does not free a place.
    int spawned = 0;

    void Start() override {
        velocity = Vector3(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), 0.f);
        StartCoroutine(Life(this));
    }
    void Update() override { transform()->localPosition += velocity * Time::deltaTime; }

    static Routine Life(Wanderer* self) {
        for (;;) {
            co_await Seconds(Random::Range(0.05f, 0.4f));
            // A spawn roll whose limits are used up falls through to the branches below. A roll of
            // 2 with three children already spawned can thus end in the destroy branch or in the
            // wait.
            const int roll = Random::Range(0, 10);
            if (roll < 4 && self->spawned < 3 && World::Current()->ObjectCount() < 40) {
                ++self->spawned;
                GameObject* kid =
                    GameObject::Create("kid" + std::to_string(Random::Range(0, 1000)), self->transform());
                kid->AddComponent<Wanderer>();
            } else if (roll < 5 && self->transform()->parent() && self->transform()->childCount() == 0) {
                // Roots have no parent and never get here. During the delay this routine keeps
                // running and may roll again.
                Destroy(self->gameObject, Random::Range(0.f, 0.2f));
            } else if (roll < 8) {
                // The short circuit draws a random number only while x is not above zero, so
                // positions feed back into the generator's sequence.
                co_await Until(
                    [self] { return self->transform()->localPosition.x > 0.f || Random::value() < 0.3f; });
                self->velocity = -self->velocity;
            } else if (roll == 8) {
                co_await Tween::ShakePosition(self->transform(), Random::Range(0.05f, 0.3f), 0.5f);
            } else if (Transform* t = self->transform(); t->childCount() > 0) {
                // Deactivating a child stops its routine for good; reactivating brings back its Update.
                Transform* child = t->GetChild(Random::Range(0, t->childCount()));
                child->gameObject->SetActive(!child->gameObject->activeSelf());
                co_await NextFrame();
            }
        }
    }
};

// The result depends on the order of the calls, so the same objects listed in another order give
// another hash. Unsigned overflow wraps and is harmless.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
// Compares exact bit patterns with no tolerance; even 0 and -0 differ.
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Instance ids are mixed in, so two runs agree only if each new World numbers its objects alike.
// Hashes are compared within one process only, as std::hash promises no more than that.
uint64_t HashWorld(const World& w) {
    uint64_t h = Mix(0, static_cast<uint64_t>(Time::frameCount));
    for (GameObject* go : w.Objects()) {
        h = Mix(h, static_cast<uint64_t>(go->GetInstanceID()));
        h = Mix(h, std::hash<std::string>{}(go->name));
        h = Mix(h, go->activeSelf());
        const Vector3 p = go->transform->position();
        h = Mix(Mix(Mix(h, Bits(p.x)), Bits(p.y)), Bits(p.z));
        for (const auto& c : go->Components()) h = Mix(h, static_cast<uint64_t>(c->RunningRoutines()));
    }
    return Mix(h, Random::NextU64());  // the generator's position too (and it moves it on alike)
}

// dts must not be empty, because its size is the divisor that picks the frame time. With five
// entries, frame index 7 uses entry 2.
std::vector<uint64_t> RunWorld(uint64_t seed, int frames, std::vector<float> dts) {
    World w;
    Random::InitState(seed);
    for (int i = 0; i < 6; ++i) w.CreateGameObject("root" + std::to_string(i))->AddComponent<Wanderer>();
    std::vector<uint64_t> hashes;
    for (int f = 0; f < frames; ++f) {
        // Nothing here sets the scale back, so the next run relies on its new World starting from
        // the same scale.
        if (f == 90) Time::timeScale = 0.5f;  // an input of the run: it must replay alike
        w.Step(dts[static_cast<size_t>(f) % dts.size()]);
        hashes.push_back(HashWorld(w));
    }
    return hashes;
}

TEST(Determinism, SameSeedAndInputsGiveTheSameRunFrameForFrame) {
    const std::vector<float> dts = {kDt, kDt, 0.02f, kDt, 0.05f};
    const auto a = RunWorld(42, 300, dts);
    const auto b = RunWorld(42, 300, dts);
    ASSERT_EQ(a.size(), b.size());
    // ASSERT stops at the first mismatch, since the frames after it would differ as a mere
    // consequence.
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "first difference at frame " << i + 1;
    // The hash sees what the seed changes, and what the frame times change.
    EXPECT_NE(RunWorld(43, 300, dts), a);
    EXPECT_NE(RunWorld(42, 300, {kDt}), a);
}

}  // namespace
