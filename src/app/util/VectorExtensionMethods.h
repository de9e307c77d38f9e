/*
 * Stateless helpers that return new values and leave their arguments unchanged. The With methods
 * replace one component, and WithZ also lifts a 2D vector to 3D. The quaternion part builds on
 * itself: Pow splits a quaternion into length, axis and angle, then rebuilds it through Exp and
 * ScalarMultiply.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/math/Math.h"

// Vector and quaternion helpers.
class VectorExtensionMethods {
public:
    using V2 = platform::Vector2;
    using V3 = platform::Vector3;
    using Q = platform::Quaternion;

    static V2 xy(const V3& v) { return {v.x, v.y}; }
    static V3 WithX(V3 v, float x) { return {x, v.y, v.z}; }
    static V3 WithY(V3 v, float y) { return {v.x, y, v.z}; }
    static V3 WithZ(V3 v, float z) { return {v.x, v.y, z}; }
    static V2 WithX(V2 v, float x) { return {x, v.y}; }
    static V2 WithY(V2 v, float y) { return {v.x, y}; }
    static V3 WithZ(V2 v, float z) { return {v.x, v.y, z}; }
    static V3 GetDirection(const V3& right, const V3& left) {
        return platform::math::Normalized(right - left);
    }
    // Projects the point on the line through the origin along axis: axis (2, 0, 0) and point (3,
    // 4, 0) give (3, 0, 0). Pass isNormalized only for an axis of length 1, or the result is
    // scaled.
    static V3 NearestPointOnAxis(V3 axis, const V3& point, bool isNormalized = false) {
        if (!isNormalized) axis = platform::math::Normalized(axis);
        return axis * platform::math::Dot(point, axis);
    }
    template <class T>
    static int FindIndex(const std::vector<T>* items, const std::function<bool(const T&)>& predicate) {
        if (!items) throw std::invalid_argument("items");
        if (!predicate) throw std::invalid_argument("predicate");
        for (size_t i = 0; i < items->size(); ++i)
            if (predicate((*items)[i])) return static_cast<int>(i);
        return -1;
    }

    static float Magnitude(const Q& q) { return std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z); }
    static Q ScalarMultiply(const Q& q, float s) { return Q(q.w * s, q.x * s, q.y * s, q.z * s); }
    static Q Exp(const Q& q) {
        V3 v(q.x, q.y, q.z);
        float len = platform::math::Magnitude(v);
        float e = std::exp(q.w);
        // A quaternion without a vector part has no direction; zero avoids dividing by 0 and
        // leaves just e^w in w.
        V3 dir = len > 0 ? v / len : V3(0);
        V3 s = dir * std::sin(len);
        return Q(e * std::cos(len), e * s.x, e * s.y, e * s.z);
    }
    static Q Pow(const Q& q, float p) {
        float m = Magnitude(q);
        if (m <= 0) return Q(0, 0, 0, 0);
        V3 n = platform::math::Normalized(V3(q.x, q.y, q.z));
        // Rounding can push the ratio slightly past 1, where acos gives NaN, hence the clamp. For
        // a 90 degree rotation theta is 45 degrees, so p = 0.5 yields a 45 degree rotation.
        float theta = std::acos(std::clamp(q.w / m, -1.0f, 1.0f));
        Q e = Exp(Q(0, n.x * p * theta, n.y * p * theta, n.z * p * theta));
        return ScalarMultiply(e, std::pow(m, p));
    }
};
