/*
 * Works on vectors passed in by the caller: queries and random draws take them by const reference
 * and return copies, while the reordering methods take a pointer and change the list in place.
 * Each reordering method checks its arguments before it moves an element, so a rejected call has
 * no partial effect. The draws and Shuffle share the engine's generator, so the order of calls
 * decides which numbers each one gets.
 */
#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

// List operations of the gameplay code. Errors are logged and leave the list as it was.
class ExtensionMethodsList {
public:
    // Repeats are not counted: {1, 1} is contained in {1, 2}, and an empty values list is
    // contained in every source.
    template <class T>
    static bool ContainsAll(const std::vector<T>& source, const std::vector<T>& values) {
        return std::all_of(values.begin(), values.end(), [&](const T& v) {
            return std::find(source.begin(), source.end(), v) != source.end();
        });
    }

    // Nothing when the source is too short; else `amount` drawn without replacement, in drawing order.
    template <class T>
    static std::optional<std::vector<T>> GetDistinctRandomValues(const std::vector<T>& source, int amount) {
        // Checked first so that the loop never draws from an empty pool. An amount of 0 gives an
        // empty list, not nothing.
        if (amount < 0 || static_cast<int>(source.size()) < amount) return std::nullopt;
        // Drawing from a copy keeps source intact. Only positions are distinct: a value stored
        // twice in source can be drawn twice.
        std::vector<T> pool = source, out;
        auto& rng = platform::Random::Get();
        for (int i = 0; i < amount; ++i) {
            int k = rng.Range(0, static_cast<int>(pool.size()) - 1);
            out.push_back(pool[k]);
            pool.erase(pool.begin() + k);
        }
        return out;
    }

    template <class T>
    static std::optional<T> GetRandomValue(const std::vector<T>& list) {
        if (list.empty()) return std::nullopt;
        return list[platform::Random::Get().Range(0, static_cast<int>(list.size()) - 1)];
    }

    // a > 0: the last a elements move to the front; a <= 0: the first |a| to the end.
    template <class T>
    static void Shift(std::vector<T>* list, int a) {
        if (!list) return platform::log::Error("Can't shift, the list is null");
        int n = static_cast<int>(list->size());
        // A shift by the full length is refused, and so is any shift of an empty list, even by 0.
        if (std::abs(a) >= n)
            return platform::log::Error("Can't shift, the list does not have enough elements");
        // {1, 2, 3, 4, 5} becomes {4, 5, 1, 2, 3} for a = 2 and {3, 4, 5, 1, 2} for a = -2.
        if (a > 0)
            std::rotate(list->begin(), list->end() - a, list->end());
        else
            std::rotate(list->begin(), list->begin() + (-a), list->end());
    }

    // Fisher-Yates: every order equally likely.
    template <class T>
    static void Shuffle(std::vector<T>* list) {
        if (!list) return platform::log::Error("Can't shuffle, the list is null");
        auto& rng = platform::Random::Get();
        // Position i is itself a possible partner, so an element may stay in place; leaving it out
        // would make some orders impossible.
        for (int i = static_cast<int>(list->size()) - 1; i > 0; --i)
            std::swap((*list)[i], (*list)[rng.Range(0, i)]);
    }

    template <class T>
    static void Swap(std::vector<T>* list, int i, int j) {
        if (!list) return platform::log::Error("Can't swap indexes, the list is null");
        int n = static_cast<int>(list->size());
        if (i < 0 || j < 0 || i >= n || j >= n)
            return platform::log::Error(
                platform::Str("Can't swap indexes, the list is out of range : ", std::max(i, j), " > ", n));
        std::swap((*list)[i], (*list)[j]);
    }

    // Exchanges [baseFirst, baseSecond] with [destFirst, destSecond] (inclusive ranges).
    template <class T>
    static void SwapRange(std::vector<T>* list, int baseFirstIndex, int baseSecondIndex, int destFirstIndex,
                          int destSecondIndex) {
        if (!list) return platform::log::Error("Can't swap index range, the list is null");
        int n = static_cast<int>(list->size());
        int largest = std::max({baseFirstIndex, baseSecondIndex, destFirstIndex, destSecondIndex});
        int smallest = std::min({baseFirstIndex, baseSecondIndex, destFirstIndex, destSecondIndex});
        if (largest >= n || smallest < 0)
            return platform::log::Error(
                platform::Str("Can't swap index range, the list is out of range : ", largest, " > ", n));
        if (baseSecondIndex < baseFirstIndex || destSecondIndex < destFirstIndex)
            return platform::log::Error(
                "Can't swap index range, baseFirstIndex < baseSecondIndex OR destFirstIndex < "
                "destSecondIndex");
        // Overlapping ranges cannot be exchanged element for element.
        if (!(baseSecondIndex < destFirstIndex || destSecondIndex < baseFirstIndex))
            return platform::log::Error("Can't swap index range, the ranges overlap");
        // The ranges may be given in either order; from here on a is the one nearer the front and
        // b the later one.
        bool baseFirst = baseFirstIndex < destFirstIndex;
        int a0 = baseFirst ? baseFirstIndex : destFirstIndex,
            a1 = baseFirst ? baseSecondIndex : destSecondIndex;
        int b0 = baseFirst ? destFirstIndex : baseFirstIndex,
            b1 = baseFirst ? destSecondIndex : baseSecondIndex;
        // Rebuilt in five pieces because the ranges may differ in length, which moves the elements
        // between them. For {0, 1, 2, 3, 4, 5} with [0, 1] and [3, 5] the pieces are nothing, {3,
        // 4, 5}, {2}, {0, 1} and nothing, giving {3, 4, 5, 2, 0, 1}.
        std::vector<T> out(list->begin(), list->begin() + a0);
        out.insert(out.end(), list->begin() + b0, list->begin() + b1 + 1);
        out.insert(out.end(), list->begin() + a1 + 1, list->begin() + b0);
        out.insert(out.end(), list->begin() + a0, list->begin() + a1 + 1);
        out.insert(out.end(), list->begin() + b1 + 1, list->end());
        *list = std::move(out);
    }
};
