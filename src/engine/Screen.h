#pragma once
// The display the game draws to. The window back end sets it; headless runs keep the portrait
// default the interface is laid out for.

namespace engine {

class Screen {
  public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    static constexpr float kDefaultDpi = 160.f;

    static int width() { return w; }
    static int height() { return h; }
    static float dpi() { return dotsPerInch; }

    // Sizes below 1 pixel are raised to 1 so aspect ratios and scale factors stay finite.
    static void SetResolution(int width, int height);
    static void SetDpi(float value) { dotsPerInch = value > 0.f ? value : kDefaultDpi; }
    // Back to 1080 x 1920 at the default dpi (for tests that change it).
    static void Reset();

  private:
    static inline int w = kDefaultWidth;
    static inline int h = kDefaultHeight;
    static inline float dotsPerInch = kDefaultDpi;
};

}  // namespace engine
