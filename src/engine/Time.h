#pragma once
// The clock of the running world, as the game reads it.

namespace engine {

struct Time {
    static inline float deltaTime = 0.f;           // scaled, capped
    static inline float unscaledDeltaTime = 0.f;
    static inline float smoothDeltaTime = 0.f;
    static inline double time = 0.0;               // scaled seconds since the world started
    static inline double unscaledTime = 0.0;
    static inline float timeScale = 1.f;
    static inline float maximumDeltaTime = 1.f / 3.f;
    static inline long frameCount = 0;

    static void Reset() {
        deltaTime = unscaledDeltaTime = smoothDeltaTime = 0.f;
        time = unscaledTime = 0.0;
        timeScale = 1.f;
        maximumDeltaTime = 1.f / 3.f;
        frameCount = 0;
    }
};

}  // namespace engine
