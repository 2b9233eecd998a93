#pragma once
// JSON texts in the tests go through the game's one parser (engine/Json.h), so the library's parser is
// not compiled again in every test program. A text that is not JSON throws, as the library's throwing
// form does, and the test fails there.
#include <istream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Json.h"

namespace Korvane::test {

inline nlohmann::json Json(std::string_view text) {
    nlohmann::json j = engine::ParseJson(text);
    if (j.is_discarded()) throw std::invalid_argument("not JSON: " + std::string(text.substr(0, 200)));
    return j;
}

inline nlohmann::json Json(std::istream& in) {
    nlohmann::json j = engine::ParseJson(in);
    if (j.is_discarded()) throw std::invalid_argument("the stream does not hold JSON");
    return j;
}

inline nlohmann::json Json(std::istream&& in) { return Json(in); }

inline nlohmann::ordered_json OrderedJson(std::string_view text) {
    nlohmann::ordered_json j = engine::ParseOrderedJson(text);
    if (j.is_discarded()) throw std::invalid_argument("not JSON: " + std::string(text.substr(0, 200)));
    return j;
}

inline nlohmann::ordered_json OrderedJson(std::istream& in) {
    nlohmann::ordered_json j = engine::ParseOrderedJson(in);
    if (j.is_discarded()) throw std::invalid_argument("the stream does not hold JSON");
    return j;
}

}  // namespace Korvane::test
