#pragma once
// A stand-in for the window's image library in tests: "PIC <w> <h>" is a w x h picture, and that
// text is also what it encodes to.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/Texture2D.h"

namespace Korvane::test {

inline void UseTextCodec() {
    engine::ImageCodec::decode = [](const std::string& bytes) -> std::shared_ptr<engine::Texture2D> {
        int w = 0, h = 0;
        if (std::sscanf(bytes.c_str(), "PIC %d %d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 64 || h > 64)
            return nullptr;
        auto t = std::make_shared<engine::Texture2D>();
        t->width = w;
        t->height = h;
        t->rgba.assign(static_cast<size_t>(w) * h * 4, 0xff);
        return t;
    };
    engine::ImageCodec::encodeJpeg = [](const engine::Texture2D& t) {
        return "PIC " + std::to_string(t.width) + " " + std::to_string(t.height);
    };
}

}  // namespace Korvane::test
