/*
 * Listens to scene-loading progress only while enabled, and shows it as a bar and a percentage
 * text.
 */
#include "content/app/LoadingView.h"

#include <algorithm>
#include <string>

#include "app/flow/AnvilSceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void LoadingView::OnEnable() {
    handle_ = AnvilSceneManager::OnProgressChangedCallback.Subscribe([this](float p) {
        progress = std::clamp(p, 0.0f, 100.0f);
        if (bar) bar->fillAmount = progress / 100.0f;
        // The cast drops the fraction: 42.7 fills 0.427 of the bar and reads 42%.
        if (percent) percent->text = std::to_string(static_cast<int>(progress)) + "%";
    });
}

void LoadingView::OnDisable() {
    AnvilSceneManager::OnProgressChangedCallback.Unsubscribe(handle_);
}
