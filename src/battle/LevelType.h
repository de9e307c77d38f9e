#pragma once

// Ball board sizes; side n = 2 * value + 3.
enum class LevelType : int {
    _3x3 = 0,
    _5x5 = 1,
    _7x7 = 2,
    _9x9 = 3,
    _11x11 = 4,
    _13x13 = 5,
    _15x15 = 6,
};
