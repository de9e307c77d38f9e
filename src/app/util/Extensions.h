#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/math/Math.h"

// Numeric, random and component helpers.
class Extensions {
public:
    // The engine's generator, so one seed replays a run.
    static platform::Random& Rand() { return platform::Random::Get(); }

    template <class T>
    static T* GetOrAddComponent(platform::GameObject& object) {
        if (auto* c = object.GetComponent<T>()) return c;
        return object.AddComponent<T>();
    }
    template <class T>
    static std::optional<T> RandomElement(const std::vector<T>& list) {
        if (list.empty()) return std::nullopt;
        return list[Rand().Range(0, static_cast<int>(list.size()) - 1)];
    }

    static float Remap(float from, float fromMin, float fromMax, float toMin, float toMax);
    static float LinearRemap(float from, float fromMin, float fromMax, float toMin, float toMax) {
        return Remap(from, fromMin, fromMax, toMin, toMax);
    }
    // toMin when the source range is empty; otherwise whole-number division.
    static int Remap(int from, int fromMin, int fromMax, int toMin, int toMax);
    // The suffix alone: "st", "nd", "rd" or "th".
    static std::string ToOrdinal(int value);
    static bool Approximately(const platform::Quaternion& quatA, const platform::Quaternion& value,
                              float acceptableRange);
    static float WithRandomSign(float value, float negativeProbability = 0.5f);
};
