#pragma once
#include "platform/core/Component.h"

namespace platform::ui {
class RectTransform;
}

// Sizes the opponent search's list to the level's rivals when the search starts, so the
// card holds exactly the rows that will fill and covers no more of the island than that.
class SearchListFit : public platform::Component {
public:
    platform::Ref<platform::ui::RectTransform> list;
    float fixedHeight = 0;  // title, subtitle, the player's own row, margins
    float rowHeight = 0;
    int maxRows = 5;

protected:
    void Start() override;
};
