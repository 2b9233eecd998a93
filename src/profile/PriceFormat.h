#pragma once
// Prices as the device writes numbers: digit groups of three and at most two decimals
// ("#,##0.##"), with the group and decimal marks of the device's language.
#include <string>
#include <string_view>

#include "engine/Application.h"

namespace Korvane {

struct DigitStyle {
    std::string group = ",";
    std::string decimal = ".";
};

DigitStyle DigitStyleFor(engine::SystemLanguage language);
// By the language of a locale text such as "de_DE.UTF-8".
DigitStyle DigitStyleForLocale(std::string_view locale);
// The device's style (its system language).
DigitStyle DeviceDigitStyle();

// 1234.5 -> "1,234.5", 0.995 -> "1", 12 -> "12": rounded half away from zero to two decimals,
// trailing zeros dropped. A value that is not finite gives "0".
std::string FormatPrice(double value, const DigitStyle& style);

}  // namespace Korvane
