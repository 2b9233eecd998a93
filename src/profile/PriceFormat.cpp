/*
 * Turns a price into text in a number style chosen by language. The rounding is done on decimal
 * digits held as text, so neither binary fractions nor very long whole parts disturb it.
 */
#include "profile/PriceFormat.h"

#include <fmt/format.h>

#include <cmath>

namespace Korvane {

using engine::SystemLanguage;

DigitStyle DigitStyleFor(SystemLanguage language) {
    // A no-break space keeps "1 234" on one line.
    static const std::string nbsp = "\xC2\xA0";
    // A language not listed here gets comma groups and a decimal point.
    switch (language) {
        case SystemLanguage::German:
        case SystemLanguage::Dutch:
        case SystemLanguage::Danish:
        case SystemLanguage::Indonesian:
        case SystemLanguage::Italian:
        case SystemLanguage::Spanish:
        case SystemLanguage::Portuguese:
        case SystemLanguage::Romanian:
        case SystemLanguage::Turkish:
        case SystemLanguage::Greek:
        case SystemLanguage::Vietnamese:
            return {".", ","};
        case SystemLanguage::French:
        case SystemLanguage::Russian:
        case SystemLanguage::Ukrainian:
        case SystemLanguage::Czech:
        case SystemLanguage::Polish:
        case SystemLanguage::Finnish:
        case SystemLanguage::Swedish:
        case SystemLanguage::Norwegian:
        case SystemLanguage::Hungarian:
            return {nbsp, ","};
        default:
            return {",", "."};
    }
}

DigitStyle DigitStyleForLocale(std::string_view locale) {
    return DigitStyleFor(engine::Application::LanguageFromLocale(locale));
}

DigitStyle DeviceDigitStyle() { return DigitStyleFor(engine::Application::systemLanguage()); }

std::string FormatPrice(double value, const DigitStyle& style) {
    if (!std::isfinite(value)) return "0";
    const bool negative = value < 0;
    // Correctly rounded decimal digits first, then half away from zero at two places, so 0.995
    // (stored as 0.99499999...) rounds as the number it stands for.
    const std::string digits = fmt::format("{:.6f}", std::fabs(value));
    // A finite value printed this way has a point and six decimals, so the first three digits of
    // frac exist.
    const size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot);
    const std::string frac = digits.substr(dot + 1);
    int cents = (frac[0] - '0') * 10 + (frac[1] - '0');
    // The third decimal alone decides: 0.995 gives 99 cents and a 5, so 100 cents, which carry
    // into the whole part.
    if (frac[2] >= '5') ++cents;
    if (cents == 100) {
        cents = 0;
        // Carry into the whole part, digit by digit (it may be longer than any integer type).
        int i = static_cast<int>(whole.size()) - 1;
        while (i >= 0 && whole[i] == '9') whole[i--] = '0';
        // The whole part was all nines: 999.995 has become 000 here and needs a new leading 1 to
        // read 1000.
        if (i < 0)
            whole.insert(whole.begin(), '1');
        else
            ++whole[i];
    }

    std::string out;
    // The sign is decided after rounding, so -0.001 gives "0" and not "-0".
    if (negative && (cents != 0 || whole != "0")) out += '-';
    for (size_t i = 0; i < whole.size(); ++i) {
        // A mark goes in where the digits still to come are a multiple of three: in 1234567,
        // before the 2 and before the 5.
        if (i > 0 && (whole.size() - i) % 3 == 0) out += style.group;
        out += whole[i];
    }
    if (cents != 0) {
        out += style.decimal;
        out += static_cast<char>('0' + cents / 10);
        // A last zero is dropped: 50 cents gives .5, while 5 cents gives .05.
        if (cents % 10) out += static_cast<char>('0' + cents % 10);
    }
    return out;
}

}  // namespace Korvane
