#pragma once
// The desktop program: SDL window and renderer, the frame loop that feeds input into the world,
// steps it and draws it, and the off-screen screenshot mode.
#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>

#include "app/AppOptions.h"
#include "app/InputBridge.h"
#include "app/MixerAudioBackend.h"
#include "app/SceneRenderer.h"
#include "app/SdlAudio.h"
#include "app/SpriteAtlas.h"
#include "app/TextRenderer.h"
#include "engine/Camera.h"
#include "engine/World.h"

namespace app {

// Decodes downloaded pictures (any format the image library reads) and encodes JPEG, for the game's
// image seam.
void InstallImageCodec();

class App {
  public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs until the window closes (or the screenshot is saved). Returns the exit code.
    int Run();

  private:
    bool InitVideo();
    void InitEngine();
    // The level asked for on the command line, started as the game starts one. False (logged)
    // when it cannot be read or is not there.
    bool StartRequestedLevel();
    // Until the scene brings its own camera, one that frames the base board in the window.
    void EnsureCamera();
    void HandleEvent(const SDL_Event& e);
    void UpdateScreenSize();
    void DrawFrame();
    void DrawBackdrop();
    // A word to the player from the game (progress that cannot be read or saved), over the page.
    void ShowNotice(const std::string& text);
    void DrawNotice();
    bool SaveScreenshot(const std::string& file);
    // One frame of a scripted run: events, a fixed step, drawing when anyone can see it. False
    // once the window has been closed.
    bool ScriptFrame();
    // Plays the script; with a screenshot asked for, saves it afterwards and returns the exit
    // code, otherwise returns nullopt and the window goes on as usual.
    std::optional<int> RunScript();

    AppOptions opt;
    bool offscreen = false;
    bool running = true;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr;  // off-screen: the software renderer draws here
    int pixelW = 0, pixelH = 0;
    bool vsync = false;
    bool levelStarted = false;
    bool scripted = false;  // a script plays: the window's own pointer and keys are not fed
    SpriteAtlas atlas;
    TextRenderer text;
    SdlAudio audio;
    std::shared_ptr<MixerAudioBackend> audioBackend;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<SceneRenderer> scene;
    InputBridge input;
    engine::Ref<engine::Camera> ownCamera;
    std::string notice;
    std::chrono::steady_clock::time_point noticeUntil;
};

}  // namespace app
