#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace app {

// A banner across the top of the window while the player record cannot be saved (a full
// disk, a read-only data folder), so the player knows progress is not being kept; the
// log has the full reason. It goes away once a save lands again. Headless runs draw
// nothing (the log line is all they have).
class SaveNotice : public platform::EngineSystem {
public:
    SaveNotice();
    ~SaveNotice() override;
    SaveNotice(const SaveNotice&) = delete;
    SaveNotice& operator=(const SaveNotice&) = delete;

    // The banner's text for a save failure's reason; empty when saving works.
    static std::string TextFor(bool failing, const std::string& why);

    platform::SystemPhase phase() const override { return platform::SystemPhase::EndOfFrame; }
    void OnFrameEnd() override;

    const std::string& text() const { return text_; }

private:
    void Draw() const;

    int layer_ = 0;
    unsigned seen_ = 0;
    std::string text_;
};

}  // namespace app
