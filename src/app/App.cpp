#include "app/App.h"

#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "board/Level.h"
#include "board/LevelReader.h"
#include "engine/Application.h"
#include "engine/AudioBackend.h"
#include "engine/FileRead.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/SortingLayer.h"
#include "engine/Texture2D.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProjectParameters.h"
#include "profile/StageList.h"
#include "scene/BuildGame.h"
#include "script/Driver.h"
#include "script/StepPlayer.h"
#include "services/DesktopLauncher.h"
#include "services/FPSCounter.h"
#include "services/GameEntry.h"
#include "services/LocalizationAssistant.h"

namespace app {

namespace {
constexpr float kReferenceHeight = 1920.f;
constexpr double kFixedDt = 1.0 / 60.0;

// Back to front. The scene names these layers; this is their order on screen.
const std::vector<std::string> kSortingLayers = {"Default",   "Background", "Slots", "Chips",
                                                 "SlotFront", "Foreground", "UI",    "Tutorial"};

std::optional<std::string> ReadFile(const std::string& path) {
    std::string error;
    auto text = engine::ReadFileCapped(path, engine::kMaxLevelFileBytes, error);
    if (!text) engine::Log::Error("level: {} {}", path, error);
    return text;
}
}  // namespace

// Downloaded pictures go through the window's image library: any format it reads in, JPEG out.
void InstallImageCodec() {
    engine::ImageCodec::decode = [](const std::string& bytes) -> std::shared_ptr<engine::Texture2D> {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!loaded) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return nullptr;
        auto image = std::make_shared<engine::Texture2D>();
        image->width = rgba->w;
        image->height = rgba->h;
        image->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(image->rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                        static_cast<size_t>(rgba->w) * 4);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return image;
    };
    engine::ImageCodec::encodeJpeg = [](const engine::Texture2D& image) -> std::string {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                               image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
        if (!s) return {};
        // The library writes JPEG to a file; a private temporary one is read back.
        char path[] = "/tmp/zentrafoil-jpeg-XXXXXX";
        const int fd = mkstemp(path);
        std::string out;
        if (fd >= 0) {
            close(fd);
            if (IMG_SaveJPG(s, path, 90) == 0) {
                std::ifstream in(path, std::ios::binary);
                out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            std::remove(path);
        }
        SDL_FreeSurface(s);
        return out;
    };
}

namespace {
// The built-in episodes in the order of the version map's keys; the first holding `level` wins.
bool FindBuiltInEpisode(int level, std::string& text, std::string& from) {
    const auto map =
        engine::ParseJson(engine::Resources::Load("ep/ep_version").value_or(""));
    if (!map.is_object()) return false;
    for (const auto& [key, version] : map.items()) {
        (void)version;
        const std::string name = "ep/" + key;
        const auto res = engine::Resources::Load(name);
        if (!res) continue;
        std::vector<Korvane::LevelProblem> problems;
        for (const auto& l : Korvane::LevelReader::ParseEpisodeText(*res, problems))
            if (l->level == level) {
                text = *res;
                from = name;
                return true;
            }
    }
    return false;
}
}  // namespace

App::App(AppOptions options) : opt(std::move(options)) {
    offscreen = (!opt.screenshot.empty() || opt.benchmarkFrames > 0) && !opt.inWindow;
}

App::~App() {
    // The world goes first: its audio sources and renderers talk to what follows.
    world.reset();
    if (audioBackend) engine::AudioBackend::Use(nullptr);
    scene.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
    if (window) SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
}

bool App::InitVideo() {
    if (offscreen) {
        // Off-screen frames need no display: the dummy driver and a software renderer do.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::Log::Error("window: video did not start: {}", SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    InstallImageCodec();
    const int w = std::max(64, opt.width), h = std::max(64, opt.height);
    if (offscreen) {
        target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        if (!renderer) {
            engine::Log::Error("window: no software renderer: {}", SDL_GetError());
            return false;
        }
    } else {
        window = SDL_CreateWindow("Zentrafoil", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            engine::Log::Error("window: cannot open a window: {}", SDL_GetError());
            return false;
        }
        SDL_SetWindowMinimumSize(window, 180, 320);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) {
            engine::Log::Warning("window: no accelerated renderer ({}); using software", SDL_GetError());
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer) {
            engine::Log::Error("window: no renderer: {}", SDL_GetError());
            return false;
        }
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    UpdateScreenSize();
    engine::Log::Info("window: {}x{} pixels, renderer {}{}", pixelW, pixelH, info.name ? info.name : "?",
                      vsync ? ", vsync" : "");
    return true;
}

void App::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    pixelW = std::max(1, w);
    pixelH = std::max(1, h);
    int ww = pixelW, wh = pixelH;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    input.SetSizes(ww, wh, pixelW, pixelH);
    engine::Screen::SetResolution(pixelW, pixelH);
    float ddpi = 0;
    if (window && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 &&
        ddpi > 0)
        engine::Screen::SetDpi(ddpi * pixelW / std::max(1, ww));
}

void App::InitEngine() {
    engine::Application::SetPlatform(engine::RuntimePlatform::Linux);
    if (!opt.dataDir.empty()) engine::Application::SetPersistentDataPath(opt.dataDir);
    if (opt.offline) engine::Application::SetInternetReachable(false);
    if (opt.language) engine::Application::SetSystemLanguage(*opt.language);
    // Addresses go to the desktop's opener as one argument, never through a shell.
    engine::Application::urlOpener = [](const std::string& url) { Korvane::DesktopLauncher::OpenURL(url); };
    Korvane::FPSCounter::enabledByOption = opt.showFps;
    Korvane::StageList::unlockAll = opt.unlockAll;
    if (opt.clockOffsetSeconds != 0) {
        // Timed rewards and lives read this clock: a tester moves time without touching the system's.
        const auto offset = std::chrono::seconds(opt.clockOffsetSeconds);
        engine::Platform::now = [offset] { return std::chrono::system_clock::now() + offset; };
        engine::Log::Info("clock: moved {} seconds from the system clock", opt.clockOffsetSeconds);
    }
    // Off-screen runs are reproducible; a window plays a new game each time unless a seed is given.
    const uint64_t seed =
        opt.seed ? *opt.seed
        : !opt.screenshot.empty()
            ? 1u
            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::InitState(seed);
    audioBackend = std::make_shared<MixerAudioBackend>(audio);
    engine::AudioBackend::Use(audioBackend);
    world = std::make_unique<engine::World>();
    if (engine::SortingLayer::layers().size() <= 1) engine::SortingLayer::SetLayers(kSortingLayers);
    Korvane::scene::GameOptions options;
    options.seed = seed;
    Korvane::scene::BuildGame(*world, options);
    // Pictures and timings taken on a player's folder leave the lives as they were, unless asked.
    if (Korvane::ProfileAssistant::main)
        Korvane::ProfileAssistant::main->drainLives =
            opt.lives || (opt.screenshot.empty() && opt.benchmarkFrames <= 0);
    scene = std::make_unique<SceneRenderer>(renderer, atlas, text);
    // What the profile had to say while the game was built, and what it says from now on.
    if (Korvane::ProfileAssistant::main && !Korvane::ProfileAssistant::main->notices.empty())
        ShowNotice(Korvane::ProfileAssistant::main->notices.back());
    Korvane::ProfileAssistant::onPlayerNotice.AddListener([this](const std::string& t) { ShowNotice(t); });
}

bool App::StartRequestedLevel() {
    if (opt.levelFile.empty() && opt.levelNumber <= 0) {
        // A plain start goes in by the title and the level map.
        if (Korvane::GameEntry::main) Korvane::GameEntry::main->Begin();
        return true;
    }
    std::string text, from;
    if (!opt.levelFile.empty()) {
        const auto file = ReadFile(opt.levelFile);
        if (!file) {
            engine::Log::Error("level: cannot read {}", opt.levelFile);
            return false;
        }
        text = *file;
        from = opt.levelFile;
    } else {
        // The built-in episode that holds the level: the episodes say which numbers they hold.
        if (!FindBuiltInEpisode(opt.levelNumber, text, from)) {
            engine::Log::Error("level: no built-in episode holds level {}", opt.levelNumber);
            return false;
        }
    }
    std::vector<Korvane::LevelProblem> problems;
    const auto levels = Korvane::LevelReader::ParseEpisodeText(text, problems);
    for (const auto& p : problems) engine::Log::Warning("level: {}: {}", from, p.Text());
    if (levels.empty()) {
        engine::Log::Error("level: {} holds no usable level", from);
        return false;
    }
    std::shared_ptr<Korvane::LevelProfile> chosen = levels.front();
    if (opt.levelNumber > 0) {
        chosen = nullptr;
        for (const auto& l : levels)
            if (l->level == opt.levelNumber) chosen = l;
        if (!chosen) {
            engine::Log::Error("level: {} has no level {}", from, opt.levelNumber);
            return false;
        }
    }
    for (const auto& l : levels) Korvane::Level::all[l->level] = l;
    // A level with no life left does not start: the map shows the lives and the wait instead.
    if (Korvane::ProfileAssistant* profile = Korvane::ProfileAssistant::main;
        profile && profile->drainLives) {
        profile->StartNow();
        if (!profile->CanStartLevel()) {
            std::fprintf(stderr,
                         "zentrafoil: no life left for level %d; the map shows when the next one comes\n",
                         chosen->level);
            if (Korvane::GameEntry::main) Korvane::GameEntry::main->Begin();
            return true;
        }
    }
    if (!Korvane::Level::LoadLevel(chosen->level, true)) {
        engine::Log::Error("level: level {} of {} did not start", chosen->level, from);
        return false;
    }
    engine::Log::Info("level: playing level {} of {} ({}x{})", chosen->level, from, chosen->width,
                      chosen->height);
    return true;
}

void App::EnsureCamera() {
    engine::Camera* own = ownCamera.get();
    if (!own) {
        for (engine::Camera* c : engine::Camera::allCameras())
            if (c) return;  // the scene has its own
        engine::GameObject* go = world->CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        go->transform->localPosition = {0.f, 0.f, -10.f};
        own = go->AddComponent<engine::Camera>();
        own->backgroundColor = engine::Color(0.12f, 0.09f, 0.26f, 1.f);
        ownCamera = own;
    }
    // Frames the board (at least 9 x 9) with a margin, whatever the window's shape.
    const float o = Korvane::ProjectParameters::main ? Korvane::ProjectParameters::main->slot_offset : 0.7f;
    const auto& level = Korvane::LevelProfile::main;
    const int cells = std::max({9, level ? level->width : 9, level ? level->height : 9});
    const float board = o * cells * 1.12f;
    own->orthographicSize = std::max(board * 0.5f * pixelH / pixelW, board * 0.5f);
}

void App::HandleEvent(const SDL_Event& e) {
    if (scripted) {
        // The script is the only player: the window's own pointer and keys would get in its way.
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            UpdateScreenSize();
            atlas.Rescale(pixelH / kReferenceHeight);
        }
        return;
    }
    if (input.Handle(e)) {
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
            const std::string file = "zentrafoil-" + std::to_string(SDL_GetTicks()) + ".png";
            if (SaveScreenshot(file)) engine::Log::Info("window: screenshot saved to {}", file);
        }
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_MOUSEWHEEL:
            // The engine's input has no wheel: it scrolls the level map while the map is up.
            if (Korvane::StageList* map = Korvane::StageList::main; map && map->isActiveAndEnabled())
                if (Korvane::RecyclingListView* list = map->listView.get())
                    list->Wheel(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y
                                                                                               : e.wheel.y));
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                UpdateScreenSize();
                atlas.Rescale(pixelH / kReferenceHeight);
            }
            break;
        default:
            break;
    }
}

void App::DrawBackdrop() {
    if (const auto* bg = atlas.Find("background")) {
        // Cover the window, keeping the picture's proportions.
        const float k = std::max(pixelW / bg->width, pixelH / bg->height);
        const SDL_FRect dst{(pixelW - bg->width * k) / 2, (pixelH - bg->height * k) / 2, bg->width * k,
                            bg->height * k};
        SDL_RenderCopyF(renderer, bg->texture, nullptr, &dst);
    }
    // An empty board until a level is on it: 9 x 9 cells centred a little above the middle.
    const float cell = std::min(pixelW * 0.92f / 9.f, pixelH * 0.6f / 9.f);
    const float x0 = (pixelW - cell * 9) / 2, y0 = pixelH * 0.48f - cell * 4.5f;
    if (const auto* frame = atlas.Find("board_frame")) {
        const float pad = cell * 0.35f;
        const SDL_FRect dst{x0 - pad, y0 - pad, cell * 9 + 2 * pad, cell * 9 + 2 * pad};
        SDL_RenderCopyF(renderer, frame->texture, nullptr, &dst);
    }
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (const auto* c = atlas.Find((x + y) % 2 ? "cell_1" : "cell_0")) {
                const SDL_FRect dst{x0 + x * cell, y0 + y * cell, cell, cell};
                SDL_RenderCopyF(renderer, c->texture, nullptr, &dst);
            }
    TextStyle title;
    title.sizePx = std::max(8, static_cast<int>(pixelH * 0.055f));
    title.outlinePx = std::max(1, title.sizePx / 12);
    title.color = {255, 236, 140, 255};
    const SDL_FRect box{0, pixelH * 0.05f, static_cast<float>(pixelW), pixelH * 0.1f};
    text.Draw("Zentrafoil", box, title);
}

void App::DrawFrame() {
    // Our own camera means the scene has no pages yet: the page background goes behind the board.
    scene->SetBackdrop(ownCamera ? "background" : "");
    // A scene with a camera clears the screen itself.
    if (engine::Camera::allCameras().empty()) {
        SDL_SetRenderDrawColor(renderer, 30, 24, 64, 255);
        SDL_RenderClear(renderer);
    }
    if (!scene->Draw(pixelW, pixelH)) DrawBackdrop();
    DrawNotice();
    text.EndFrame();
    atlas.EndFrame();
}

void App::ShowNotice(const std::string& t) {
    // The profile's notices are logged in English; the player reads them in the game's language.
    using Korvane::ProfileAssistant;
    notice =
        t == ProfileAssistant::noticeUnreadable   ? Korvane::LocalizationAssistant::Get("notice_unreadable")
        : t == ProfileAssistant::noticeCannotSave ? Korvane::LocalizationAssistant::Get("notice_cannot_save")
                                                  : t;
    noticeUntil = std::chrono::steady_clock::now() + std::chrono::seconds(8);
}

void App::DrawNotice() {
    if (notice.empty()) return;
    if (std::chrono::steady_clock::now() > noticeUntil) {
        notice.clear();
        return;
    }
    const SDL_FRect band{0, pixelH * 0.86f, static_cast<float>(pixelW), pixelH * 0.12f};
    SDL_SetRenderDrawColor(renderer, 20, 12, 40, 220);
    SDL_RenderFillRectF(renderer, &band);
    TextStyle style;
    style.sizePx = std::max(8, static_cast<int>(pixelH * 0.022f));
    style.bold = false;
    style.wrap = true;
    style.color = {255, 236, 200, 255};
    const SDL_FRect box{band.x + pixelW * 0.05f, band.y, band.w - pixelW * 0.1f, band.h};
    text.Draw(notice, box, style);
}

bool App::SaveScreenshot(const std::string& file) {
    SDL_Surface* shot = nullptr;
    if (target) {
        shot = target;
    } else {
        shot = SDL_CreateRGBSurfaceWithFormat(0, pixelW, pixelH, 32, SDL_PIXELFORMAT_ARGB8888);
        if (shot && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                         shot->pitch) != 0) {
            engine::Log::Error("window: cannot read the frame: {}", SDL_GetError());
            SDL_FreeSurface(shot);
            return false;
        }
    }
    if (!shot) return false;
    // The picture is opaque: what the window shows, whatever alpha the drawing left behind.
    SDL_Surface* opaque = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB24, 0);
    if (shot != target) SDL_FreeSurface(shot);
    if (!opaque) return false;
    const bool ok = IMG_SavePNG(opaque, file.c_str()) == 0;
    if (!ok) engine::Log::Error("window: cannot write {}: {}", file, IMG_GetError());
    SDL_FreeSurface(opaque);
    return ok;
}

bool App::ScriptFrame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (!running) return false;
    const auto start = std::chrono::steady_clock::now();
    EnsureCamera();
    world->Step(static_cast<float>(kFixedDt));
    audioBackend->Sync();
    if (engine::Application::quitRequested()) running = false;
    // Off-screen nobody watches the frames on the way: only the picture at the end is drawn.
    if (offscreen) return running;
    DrawFrame();
    SDL_RenderPresent(renderer);
    if (!vsync) {
        const auto spent = std::chrono::steady_clock::now() - start;
        const auto budget = std::chrono::duration<double>(kFixedDt);
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    return running;
}

std::optional<int> App::RunScript() {
    scripted = true;
    sim::Driver driver([this] { return ScriptFrame(); }, static_cast<int>(std::lround(1.0 / kFixedDt)),
                       sim::BotKind::Best);
    driver.Attach();
    if (!driver.WaitForBoard(120.0))
        engine::Log::Error("script: the level did not reach the board page; the steps run anyway");
    sim::PlaySteps(driver, opt.script, 1800.0, "zentrafoil --script", std::cout, std::cerr);
    if (!driver.Halted()) sim::PrintDump(driver.Dump(), std::cout);
    std::cout.flush();
    scripted = false;
    if (driver.Halted()) return 0;  // the window was closed
    if (opt.screenshot.empty()) return std::nullopt;
    // The picture shows the board as the last step left it, after --frames more if asked for.
    const int more = opt.framesGiven ? opt.frames : 1;
    for (int i = 0; i < more; ++i) {
        world->Step(static_cast<float>(kFixedDt));
        audioBackend->Sync();
        DrawFrame();
    }
    const bool ok = SaveScreenshot(opt.screenshot);
    if (window) SDL_RenderPresent(renderer);
    if (ok) engine::Log::Info("screenshot: after the script, saved {}", opt.screenshot);
    return ok ? 0 : 1;
}

int App::Run() {
    if (!InitVideo()) return 1;
    atlas.SetCacheDir(engine::Application::temporaryCachePath() + "/pictures");
    atlas.Load(renderer, opt.assetsDir + "/sprites", std::max(0.2f, pixelH / kReferenceHeight));
    if (window) {
        // The window's icon: the yellow star piece.
        if (SDL_RWops* rw = SDL_RWFromFile((opt.assetsDir + "/sprites/chip_yellow.svg").c_str(), "rb")) {
            if (SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, 64, 64)) {
                SDL_SetWindowIcon(window, icon);
                SDL_FreeSurface(icon);
            }
            SDL_RWclose(rw);
        }
    }
    text.Init(renderer);
    audio.Open();
    InitEngine();
    if (!StartRequestedLevel()) return 1;
    levelStarted = !opt.levelFile.empty() || opt.levelNumber > 0;
    if (!opt.script.empty())
        if (const auto code = RunScript()) return *code;

    int frame = 0;
    auto last = std::chrono::steady_clock::now();
    // Benchmark: processor time of the world's step and of drawing, after a warm-up in which the
    // pictures get their rasters of the sizes they are drawn at.
    constexpr int kWarmUp = 30;
    std::clock_t stepCpu = 0, drawCpu = 0;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleEvent(e);
        const auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        const bool shooting = !opt.screenshot.empty();
        const bool benchmark = opt.benchmarkFrames > 0;
        if (shooting || benchmark) dt = kFixedDt;  // reproducible frames, whatever the machine's speed
        // A level chosen on the map needs the camera as much as one given on the command line.
        if (levelStarted || Korvane::LevelProfile::main) EnsureCamera();
        const std::clock_t c0 = std::clock();
        world->Step(static_cast<float>(dt));
        audioBackend->Sync();
        if (engine::Application::quitRequested()) running = false;
        const std::clock_t c1 = std::clock();
        DrawFrame();
        if (benchmark && !offscreen) SDL_RenderPresent(renderer);
        const std::clock_t c2 = std::clock();
        ++frame;
        if (benchmark && frame > kWarmUp) {
            stepCpu += c1 - c0;
            drawCpu += c2 - c1;
        }
        if (benchmark && frame >= kWarmUp + opt.benchmarkFrames) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(renderer, &info);
            const double per = 1000.0 / CLOCKS_PER_SEC / opt.benchmarkFrames;
            std::printf(
                "benchmark: %d frames at %dx%d, renderer %s: step %.3f ms, draw %.3f ms of CPU a frame\n",
                opt.benchmarkFrames, pixelW, pixelH, info.name ? info.name : "?", stepCpu * per,
                drawCpu * per);
            return 0;
        }
        if (shooting && frame >= std::max(1, opt.frames)) {
            const bool ok = SaveScreenshot(opt.screenshot);
            if (ok) engine::Log::Info("screenshot: {} frames, saved {}", frame, opt.screenshot);
            return ok ? 0 : 1;
        }
        if (offscreen || benchmark) continue;
        SDL_RenderPresent(renderer);
        // Without vsync, cap at 60 frames a second rather than spinning; power saving asks for fewer.
        const int target = engine::Application::targetFrameRate;
        if (!vsync || (target > 0 && target < 60)) {
            const auto spent = std::chrono::steady_clock::now() - now;
            const auto budget = std::chrono::duration<double>(target > 0 ? 1.0 / target : kFixedDt);
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    return 0;
}

}  // namespace app
