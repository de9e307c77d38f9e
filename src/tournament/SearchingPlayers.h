#pragma once
#include <array>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class GameObject;
namespace ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace platform

// The staged matchmaking screen every battle opens with: the rivals are computer-driven,
// but the list fills one rival at a time under a generated name while that rival and its
// home castle appear in the level; then the screen slides away.
class SearchingPlayers : public platform::Component {
public:
    static inline SearchingPlayers* singleton = nullptr;
    static constexpr int RowCount = 5;
    static constexpr float ConnectSeconds = 1.0f;
    static constexpr float LookStartSeconds = 0.25f, LookRivalSeconds = 0.4f, FoundSeconds = 0.25f;
    static constexpr float MetaStartSeconds = 1.0f, MetaRivalSeconds = 0.25f, MetaEndSeconds = 0.25f;
    static constexpr float LeaveSeconds = 1.0f;
    static constexpr float HeaderAwayY = 1400, ListAwayY = -1500;

    platform::Ref<platform::ui::Text> HeaderTmp;
    platform::Ref<platform::ui::Image> TransitionImage;  // scene data only
    platform::Ref<platform::ui::CanvasGroup> CanvasGroup;
    std::array<platform::Ref<platform::ui::Text>, RowCount> AISearchingNames;
    platform::Ref<platform::GameObject> Taptostart;
    // Raised once when the presentation ends, then cleared.
    platform::Event<> Onbootcompleted;
    platform::Ref<platform::ui::RectTransform> HeaderRect, ListRect;

    // The plain flow, and the one the Meta variants use; `callback` runs at the very end.
    platform::Routine LookForOnlinePlayers(std::function<void()> callback);
    platform::Routine SetupMeta(std::function<void()> callback);
    // The presentation has finished (the battle may start).
    bool finished() const { return finished_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::Routine IStart();
    // Names rival i, fills its row and reveals it with its home castle.
    void RevealRival(int index);
    void Finish(const std::function<void()>& callback);
    bool finished_ = false;
};
