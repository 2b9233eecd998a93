#pragma once
// The small interface components a page's data may name in a node's "components" list beside the
// interface looks' own: the visibility masks, the social login buttons and the colour gradient.
//
//   {"type": "HardMask", "visibleMask": "Hard"}
//   {"type": "ModeMask", "visibleMask": ["Boss", "Duel"]}
//   {"type": "IsPlatform", "platform": "Web"}            Mobile, Web, MobileNWeb
//   {"type": "IsPlatformMask", "platform": "Linux", "mustBe": "Equal"}
//   {"type": "ScreenOrientationMask", "screenOrientation": "Landscape"}
//   {"type": "UIDisableAchievement", "AchId": "starterpack"}
//   {"type": "SocialButton", "fbGroup": "path", "GuestGroup": "path"}
//   {"type": "FacebookEnableButton", "isLoginGroup": "path", "isnotLoginGroup": "path"}
//   {"type": "FacebookMaskButton", "loginedPopup": "page", "guestPopup": "FbLoginRequest"}
//   {"type": "Gradient", "GradientType": "Vertical", "Offset": 0, "StartColor": "#rrggbb", "EndColor":
//   "#rrggbb"}
//
// Paths are below the node. A value that does not read is logged and the default kept.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class GameObject;
}

namespace Korvane::scene {

// False when the type is none of these (the caller reports it).
bool AddUiComponent(engine::GameObject* go, const std::string& type, const nlohmann::json& spec,
                    const std::string& where);

}  // namespace Korvane::scene
