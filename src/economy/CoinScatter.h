#pragma once
#include "platform/core/Prefab.h"
#include "platform/math/Math.h"

namespace platform::ui {
class RectTransform;
class Text;
}  // namespace platform::ui

// The coin counter of the shop and the unlock panel: the text counts from A to B, and on a
// gain up to 100 coin images burst from `begin` (root-canvas units) inside `area` and fly to
// the counter's coin icon (its first child). The coins are removed after their flight.
namespace CoinScatter {
void Count(platform::ui::Text* counter, int A, int B);
// Returns how many coins were made.
int Scatter(const platform::Prefab& coin, platform::ui::RectTransform* area, platform::ui::Text* counter,
            int A, int B, platform::Vector2 begin);
}  // namespace CoinScatter
