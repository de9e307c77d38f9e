/*
 * Pure calculations, apart from WithRandomSign, which draws one number from the shared generator
 * on each call.
 */
#include "app/util/Extensions.h"

#include <cmath>

float Extensions::Remap(float from, float fromMin, float fromMax, float toMin, float toMax) {
    // Not clamped: a value outside the source range maps outside the target range.
    return (from - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
}

int Extensions::Remap(int from, int fromMin, int fromMax, int toMin, int toMax) {
    if (fromMax == fromMin) return toMin;
    // Multiplying before dividing keeps the fraction: 1 from 0..3 to 0..10 gives 1 * 10 / 3 = 3.
    return (from - fromMin) * (toMax - toMin) / (fromMax - fromMin) + toMin;
}

std::string Extensions::ToOrdinal(int value) {
    int v = std::abs(value % 100);
    const char* suffix = "th";
    // 11 to 13 keep "th": 112 gives v = 12, while 21 reaches the switch and gets "st".
    if (v < 11 || v > 13) {
        switch (v % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return suffix;
}

bool Extensions::Approximately(const platform::Quaternion& a, const platform::Quaternion& b, float range) {
    // For unit quaternions q and -q are the same rotation, so the sign of the dot product is
    // dropped.
    return 1.0f - std::fabs(glm::dot(a, b)) < range;
}

float Extensions::WithRandomSign(float value, float negativeProbability) {
    return Rand().Value() < negativeProbability ? -value : value;
}
