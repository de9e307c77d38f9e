/*
 * Sets the list's height once at start from the level's enemy count, leaving its width alone.
 */
#include "content/battle_ui/SearchListFit.h"

#include <algorithm>

#include "battle/Level.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

void SearchListFit::Start() {
    ui::RectTransform* rt = list.get();
    Level* level = Level::Instance();
    if (!rt || !level) return;
    // No rivals still gives one row; maxRows must be at least 1 for the clamp.
    const int rows = std::clamp(static_cast<int>(level->Enemies.size()), 1, maxRows);
    rt->SetSizeDelta({rt->sizeDelta().x, fixedHeight + rowHeight * static_cast<float>(rows)});
}
