#pragma once

// One frame of the tests' clock, sixty a second; one definition, so test files compiled in one
// batch do not meet each other's copies.
inline constexpr float kDt = 1.f / 60.f;
