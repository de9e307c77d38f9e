/*
 * Numbers the power-up kinds from 0 to 4 as 32-bit integers.
 */
#pragma once
#include <cstdint>

// Power-up kinds.
enum class Collectabletype : int32_t {
    Health = 0,
    SpeedUp = 1,
    Shield = 2,
    Adder = 3,
    Magnet = 4,
};
