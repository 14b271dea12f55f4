#pragma once
// Grow and shrink arrays held by reference: each operation replaces the array by one of the
// new length (order kept).
#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Log.h"

namespace Game::Utilities::ArrayUtils {

// Appends value.
template <typename T>
void Add(std::vector<T>& values, const T& value) {
    values.push_back(value);
}

// Appends the first `count` elements of `values` in order. `count` should equal values.size();
// when it does not, only the elements that exist are appended and a warning is logged.
template <typename T>
void AddRange(std::vector<T>& array, std::size_t count, std::span<const T> values) {
    if (count != values.size())
        engine::Log::Warning("ArrayUtils.AddRange: count {} does not match the {} values given", count,
                             values.size());
    const std::size_t taken = std::min(count, values.size());
    array.insert(array.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(taken));
}
template <typename T>
void AddRange(std::vector<T>& array, std::size_t count, const std::vector<T>& values) {
    AddRange(array, count, std::span<const T>(values));
}

// Removes the element at index; the later ones move down. An index outside the array logs a
// warning and changes nothing.
template <typename T>
void RemoveAt(std::vector<T>& values, std::size_t index) {
    if (index >= values.size()) {
        engine::Log::Warning("ArrayUtils.RemoveAt: index {} outside an array of {}", index, values.size());
        return;
    }
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
}

// Removes the first element equal to value; an absent value changes nothing.
template <typename T>
void Remove(std::vector<T>& values, const T& value) {
    auto found = std::find(values.begin(), values.end(), value);
    if (found != values.end()) values.erase(found);
}

}  // namespace Game::Utilities::ArrayUtils
