#pragma once
// Enumeration names, values and descriptions without run-time reflection: each enumeration
// that needs them registers its declared values once, beside its declaration:
//   template <>
//   struct EnumRegistration<CharacterRole> {
//       static constexpr EnumEntry<CharacterRole> Entries[] = {
//           {CharacterRole::None, "None"}, {CharacterRole::Hide, "Hide", "Hides from the monsters"}, ...};
//   };
// Declared values are listed in ascending order of their numbers read as unsigned (so -1 comes
// last), whatever the order of the registration.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

template <typename E>
struct EnumEntry {
    E value;
    std::string_view name;
    std::string_view description = {};  // empty: the name serves as description
};

// Specialised per enumeration with a static constexpr array `Entries` of EnumEntry<E>.
template <typename E>
struct EnumRegistration;

template <typename E>
concept RegisteredEnum = std::is_enum_v<E> && requires { EnumRegistration<E>::Entries; };

struct EnumUtils {
    // Counts computed so far, by type.
    static inline std::unordered_map<std::type_index, int32_t> EnumCount;

    // Number of declared values of T, computed once per type; 0 (and nothing stored) when T is
    // not an enumeration.
    template <typename T>
    static int32_t GetCount() {
        if constexpr (!std::is_enum_v<T>) {
            return 0;
        } else {
            static_assert(RegisteredEnum<T>, "register the enumeration with EnumRegistration<T>");
            auto [it, inserted] = EnumCount.try_emplace(std::type_index(typeid(T)), 0);
            if (inserted) it->second = static_cast<int32_t>(std::size(EnumRegistration<T>::Entries));
            return it->second;
        }
    }

    // All declared values of T, in the order described above.
    template <RegisteredEnum T>
    static const std::vector<T>& GetValues() {
        static const std::vector<T> values = [] {
            std::vector<T> sorted;
            for (const auto& entry : EnumRegistration<T>::Entries) sorted.push_back(entry.value);
            std::stable_sort(sorted.begin(), sorted.end(), [](T a, T b) { return Unsigned(a) < Unsigned(b); });
            return sorted;
        }();
        return values;
    }

    // The declared name of a value, or empty when the value is not declared.
    template <RegisteredEnum T>
    static std::string_view GetName(T value) {
        for (const auto& entry : EnumRegistration<T>::Entries)
            if (entry.value == value) return entry.name;
        return {};
    }

    // Parses a declared name or a number (a number need not be declared); surrounding spaces are
    // ignored. Other text throws std::invalid_argument.
    template <RegisteredEnum T>
    static T Parse(std::string_view text) {
        T result{};
        if (ParseText(text, result)) return result;
        throw std::invalid_argument("\"" + std::string(text) + "\" is not a value of the enumeration");
    }
    // Parses the value's text form (a number for integers).
    template <RegisteredEnum T, typename V>
        requires std::is_integral_v<V>
    static T Parse(V value) {
        return Parse<T>(std::string_view(std::to_string(value)));
    }

    // A declared name: stores it in result and returns true; otherwise stores T{} and returns false.
    template <RegisteredEnum T>
    static bool TryParse(std::string_view text, T& result) {
        text = Trim(text);
        for (const auto& entry : EnumRegistration<T>::Entries) {
            if (entry.name == text) {
                result = entry.value;
                return true;
            }
        }
        result = T{};
        return false;
    }
    // A declared value (given as T or as its number): stores it and returns true; otherwise
    // stores T{} and returns false.
    template <RegisteredEnum T, typename V>
        requires(std::is_integral_v<V> || std::is_same_v<V, T>)
    static bool TryParse(V value, T& result) {
        const T candidate = static_cast<T>(value);
        if (!GetName(candidate).empty()) {
            result = candidate;
            return true;
        }
        result = T{};
        return false;
    }

private:
    template <typename T>
    static auto Unsigned(T value) {
        return static_cast<std::make_unsigned_t<std::underlying_type_t<T>>>(value);
    }

    static std::string_view Trim(std::string_view text) {
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
        return text;
    }

    template <typename T>
    static bool ParseText(std::string_view text, T& result) {
        if (TryParse(text, result)) return true;
        text = Trim(text);
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        using Underlying = std::underlying_type_t<T>;
        Underlying number{};
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
        result = static_cast<T>(number);
        return true;
    }
};
