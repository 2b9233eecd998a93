#pragma once
// Downloaded pictures kept for the run by address. A download already under way for an address is
// shared by everyone who asks for it; a failed one is tried again, four tries in all.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Texture2D.h"
#include "engine/WebRequest.h"

namespace Korvane {

class WebTextureCacheAssistant : public engine::Component {
  public:
    static WebTextureCacheAssistant* main;
    static constexpr int kTries = 4;

    using Callback = std::function<void(std::shared_ptr<engine::Texture2D>)>;

    std::map<std::string, std::shared_ptr<engine::Texture2D>> imageCache;
    std::map<std::string, std::shared_ptr<engine::WebRequest>> requestCache;

    WebTextureCacheAssistant();
    ~WebTextureCacheAssistant() override;
    void Awake() override;

    // Calls back with the picture of url (cached, or downloaded and decoded), or with null when
    // the address is empty or every try failed.
    engine::Routine GetTexture(std::string url, Callback callback);
};

}  // namespace Korvane
