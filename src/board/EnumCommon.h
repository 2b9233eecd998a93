#pragma once
// Tolerant enum parsing from text. Every enum the game reads from text gets a small name table
// (a specialisation of EnumNames next to the enum), so parsing and printing need no macros.
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace Korvane {

template <class T>
struct EnumEntry {
    std::string_view name;
    T value;
};

// Specialise per enum:
//   template <> struct EnumNames<Side> {
//       static constexpr bool flags = false;   // true: comma lists and decimal numbers combine bits
//       static constexpr std::array<EnumEntry<Side>, 9> entries{{{"Null", Side::Null}, ...}};
//   };
template <class T>
struct EnumNames;

class EnumCommon {
  public:
    // Case is ignored. On failure result is T's default (the member with value 0) and false is returned.
    template <class T>
    static bool TryParse(std::string_view text, T& result) {
        return TryParse(text, true, result);
    }
    template <class T>
    static bool TryParse(const char* text, T& result) {
        return TryParse(text, true, result);
    }
    template <class T>
    static bool TryParse(const char* text, bool ignoreCase, T& result) {
        if (!text) {
            result = T{};
            return false;
        }
        return TryParse(std::string_view(text), ignoreCase, result);
    }

    template <class T>
    static bool TryParse(std::string_view text, bool ignoreCase, T& result) {
        static_assert(std::is_enum_v<T>);
        using U = std::underlying_type_t<T>;
        result = T{};
        text = Trim(text);
        if (text.empty()) return false;
        if constexpr (EnumNames<T>::flags) {
            // A decimal number gives the bits directly; otherwise names separated by commas.
            U number{};
            if (ParseDecimal(text, number)) {
                result = static_cast<T>(number);
                return true;
            }
            U bits{};
            while (true) {
                const size_t comma = text.find(',');
                T one{};
                if (!FindName(Trim(text.substr(0, comma)), ignoreCase, one)) return false;
                bits = static_cast<U>(bits | static_cast<U>(one));
                if (comma == std::string_view::npos) break;
                text = text.substr(comma + 1);
            }
            result = static_cast<T>(bits);
            return true;
        } else {
            T found{};
            if (!FindName(text, ignoreCase, found)) return false;
            result = found;
            return true;
        }
    }

    // The member's name, or empty when the value is no member (flag combinations have no name).
    template <class T>
    static constexpr std::string_view GetName(T value) {
        for (const auto& e : EnumNames<T>::entries)
            if (e.value == value) return e.name;
        return {};
    }

    template <class T>
    static constexpr bool IsDefined(T value) {
        return !GetName(value).empty();
    }

  private:
    static constexpr bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    }
    static constexpr std::string_view Trim(std::string_view s) {
        while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
        while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
        return s;
    }
    static constexpr char Lower(char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    static constexpr bool Equal(std::string_view a, std::string_view b, bool ignoreCase) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (ignoreCase ? Lower(a[i]) != Lower(b[i]) : a[i] != b[i]) return false;
        return true;
    }
    template <class T>
    static constexpr bool FindName(std::string_view name, bool ignoreCase, T& out) {
        if (name.empty()) return false;
        for (const auto& e : EnumNames<T>::entries)
            if (Equal(e.name, name, ignoreCase)) {
                out = e.value;
                return true;
            }
        return false;
    }
    template <class U>
    static bool ParseDecimal(std::string_view s, U& out) {
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        if (s.empty()) return false;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }
};

}  // namespace Korvane
