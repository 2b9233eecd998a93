#pragma once

// An off-screen software target with the game's pictures and fonts loaded, for tests that draw
// small scenes through the renderer and read the pixels back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/SpriteAtlas.h"
#include "app/TextRenderer.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/SortingLayer.h"
#include "engine/World.h"

namespace rendertest {

struct Rgb {
    int r, g, b;
};

class SoftwareTarget : public ::testing::Test {
  protected:
    // layers: the board's sorting layers, for scenes with sprites on them.
    SoftwareTarget(int width, int height, bool layers = true)
        : width(width), height(height), layers(layers) {}

    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
        ASSERT_GT(atlas.Load(renderer, std::string(ZF_DEFAULT_ASSETS_DIR) + "/sprites", height / 1920.f), 10);
        text.Init(renderer);
        engine::Screen::SetResolution(width, height);
        if (layers) engine::SortingLayer::SetLayers({"Default", "Slots", "Chips", "UI"});
        world = std::make_unique<engine::World>();
    }
    // A fixture drops its scene renderers before calling this: they hold the renderer's textures.
    void TearDown() override {
        world.reset();
        if (layers) engine::SortingLayer::Reset();
        engine::Screen::Reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
        renderer = nullptr;
        target = nullptr;
    }
    // An element at the canvas-unit rectangle (x, y, w, h) from the parent's lower-left corner.
    engine::RectTransform* MakeRect(engine::Transform* parent, float x, float y, float w, float h) {
        auto* go = world->CreateGameObject("Rect", parent);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = engine::Vector2(0.f);
        rt->sizeDelta = {w, h};
        rt->SetAnchoredPosition({x, y});
        return rt;
    }
    // Pixel at screen point (x, y) with the origin at the bottom-left, as the engine counts.
    Rgb At(int x, int y) const {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) +
                                                            (height - 1 - y) * target->pitch);
        const uint32_t p = row[x];
        return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    }

    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    app::SpriteAtlas atlas;
    app::TextRenderer text;
    std::unique_ptr<engine::World> world;

  private:
    int width, height;
    bool layers;
};

}  // namespace rendertest
