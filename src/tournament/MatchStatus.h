#pragma once
#include <cstdint>

// The result of one tournament match as the page shows it.
enum class MatchStatus : int32_t { NotPlayed = 0, Win = 1, Lose = 2 };
