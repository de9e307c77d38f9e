#include "data/PrefsManager.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <system_error>

#include "data/NrbfStream.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/DataFolder.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {
// Written on the writer's thread, read by the window's notice.
std::mutex gTroubleMutex;
PrefsManager::SaveTrouble gTrouble;
std::atomic<unsigned> gOutcomes{0};

void NoteSaveOutcome(const Status& st) {
    std::lock_guard lock(gTroubleMutex);
    gTrouble.failing = !st;
    if (!st) {
        ++gTrouble.failures;
        gTrouble.why = st.error();
    }
    gOutcomes.fetch_add(1, std::memory_order_release);
}

// Falls back to "." when even the working folder cannot be read.
fs::path DefaultFolder() {
    if (DataFolder::IsSet()) return DataFolder::Get();
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? fs::path(".") : cwd;
}
}  // namespace

PrefsManager::PrefsManager() : PrefsManager(DefaultFolder()) {}

namespace {
// The save files' paths for the writer's callbacks, kept for the process: a callback may
// run after its manager is gone, and holding a pointer keeps it small enough to make no block.
const std::string* KnownPath(const std::string& path) {
    static std::mutex mutex;
    static std::deque<std::string> paths;
    std::lock_guard lock(mutex);
    for (const std::string& p : paths)
        if (p == path) return &p;
    return &paths.emplace_back(path);
}
}  // namespace

PrefsManager::PrefsManager(const fs::path& folder)
    : userDataPath_(folder.string() + "/" + FileName), userDataFile_(userDataPath_), knownPath_(KnownPath(userDataPath_)) {
    // A record is some 170 bytes and a name: room for it at start, not at the first save.
    text_.reserve(512);
    line_.reserve(600);
    bytes_.reserve(600);
}

bool PrefsManager::CheckUserData() const {
    Flush();
    std::error_code ec;
    return fs::is_regular_file(userDataPath_, ec);
}

void PrefsManager::SaveUserData(const User& user) {
    log::Info("Save user data to local storage");
    // Serialised into kept buffers: the battle's end saves, and play allocates nothing.
    user.WriteJson(text_);
    line_.assign("Save User Data => ").append(text_);
    log::Info(line_);
    NrbfStream::WriteStringRoot(text_, bytes_);
    // A failed write leaves the previous file whole (the write is atomic).
    BackgroundWriter::Get().WriteCopy(userDataFile_, bytes_, [path = knownPath_](const Status& st) {
        NoteSaveOutcome(st);
        if (!st)
            log::Error(Str("Cannot save the player record to ", *path, ": ", st.error(),
                           " (the last saved record is kept)"));
    });
}

PrefsManager::SaveTrouble PrefsManager::LastSaveTrouble() {
    std::lock_guard lock(gTroubleMutex);
    return gTrouble;
}

unsigned PrefsManager::SaveOutcomes() {
    return gOutcomes.load(std::memory_order_acquire);
}

Status PrefsManager::Flush() const {
    return BackgroundWriter::Get().Flush(userDataPath_);
}

std::optional<User> PrefsManager::LoadUserData(std::string* error) const {
    log::Info("Load user data from storage");
    if (!CheckUserData()) return std::nullopt;
    auto fail = [&](const std::string& why) -> std::optional<User> {
        log::Error(Str("Save file ", userDataPath_, " cannot be used: ", why));
        if (error) *error = why;
        return std::nullopt;
    };
    Result<std::string> bytes = ReadFile(userDataPath_);
    if (!bytes) return fail(bytes.error());
    Result<std::string> text = NrbfStream::ReadStringRoot(*bytes);
    if (!text) return fail(text.error());
    Result<User> user = User::FromJson(*text);
    if (!user) return fail(user.error());
    return std::move(*user);
}

void PrefsManager::DeleteUserData() {
    log::Info("Delete user prefs");
    Flush();  // else a save still being written would bring the file back
    std::error_code ec;
    if (fs::exists(userDataPath_, ec) && !fs::remove(userDataPath_, ec) && ec)
        log::Error(Str("Cannot delete ", userDataPath_, ": ", ec.message()));
}

fs::path PrefsManager::KeepAside() {
    Flush();
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    fs::path target = Str(userDataPath_, ".unreadable-", stamp);
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec); ++n) target = Str(userDataPath_, ".unreadable-", stamp, "-", n);
    fs::rename(userDataPath_, target, ec);
    if (ec) {
        // A copy keeps the bytes even where the file itself cannot be moved.
        std::error_code copyError;
        if (!fs::copy_file(userDataPath_, target, copyError)) {
            log::Error(Str("Cannot keep the unreadable save file ", userDataPath_, " aside: ", ec.message(),
                           "; ", copyError.message()));
            return {};
        }
    }
    log::Warn(Str("Unreadable save file kept as ", target.string()));
    return target;
}
