#include "main/SaveLoop.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>

#include "app/flow/ContainerManager.h"
#include "data/NrbfStream.h"
#include "data/UserDataManager.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace app {

using namespace platform;

SaveLoop::SaveLoop(int everyFrames, std::string logPath) : every_(everyFrames < 1 ? 1 : everyFrames) {
    if (logPath.empty()) return;
    fd_ = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) log::Error(Str("--save-log: cannot open '", logPath, "': ", std::strerror(errno)));
}

SaveLoop::~SaveLoop() {
    if (fd_ >= 0) ::close(fd_);
}

void SaveLoop::Note(const char* what, const std::string& json) {
    if (fd_ < 0) return;
    std::string line = Str(what, " ", json, "\n");
    // O_APPEND and one call: the line is whole in the file or not there at all.
    if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        log::Error(Str("--save-log: write failed: ", std::strerror(errno)));
}

void SaveLoop::CheckLanded() {
    if (asked_.empty()) return;
    auto bytes = ReadFile(savePath_);
    if (!bytes) return;
    auto text = NrbfStream::ReadStringRoot(*bytes);
    if (!text) return;
    // Saves asked while one is written may fold into a later one: the file can skip records.
    for (size_t i = asked_.size(); i-- > 0;) {
        if (asked_[i] != *text) continue;
        Note("landed", asked_[i]);
        asked_.erase(asked_.begin(), asked_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return;
    }
}

void SaveLoop::OnFrameEnd() {
    // Looked up each frame: the record's owner belongs to the container, not to this.
    UserDataManager* owner = ContainerManager::MainContainer
                                 ? ContainerManager::MainContainer->TryResolve<UserDataManager>()
                                 : nullptr;
    if (!owner) return;
    if (!started_) {
        started_ = true;
        savePath_ = owner->prefs().UserDataPath();
        Note("loaded", owner->UserData.ToJson());
        log::Info(Str("--save-every: saving the record every ", every_, " frames"));
    }
    // A save that runs off the main thread lands some frames later.
    CheckLanded();
    if (++frames_ % every_ != 0) return;
    // One save in flight at a time, so a kill finds the file holding one of the last two
    // records asked for; one that does not land (a full disk) is given up on after a while.
    if (!asked_.empty() && std::chrono::steady_clock::now() - askedAt_ < std::chrono::milliseconds(250)) return;
    askedAt_ = std::chrono::steady_clock::now();
    owner->UserData.Progress.Money += 1;
    asked_.push_back(owner->UserData.ToJson());
    Note("saving", asked_.back());
    owner->Save();
    CheckLanded();
}

}  // namespace app
