#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "data/NrbfStream.h"
#include "data/PrefsManager.h"
#include "data/UserDataManager.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Every atomic write takes this long (or fails at one step), as on a slow phone disk.
class SlowDisk {
public:
    explicit SlowDisk(int ms, std::optional<AtomicWriteStep> failing = std::nullopt) {
        SetAtomicWriteFault([ms, failing](AtomicWriteStep step) {
            if (step == AtomicWriteStep::Open) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return failing && step == *failing;
        });
    }
    ~SlowDisk() {
        BackgroundWriter::Get().Flush();
        SetAtomicWriteFault(nullptr);
    }
};

class SaveInBackground : public ::testing::Test {
protected:
    SaveInBackground() : prefs(dir.path() / "prefs.sqlite") { PlayerPrefs::Use(&prefs); }
    ~SaveInBackground() override { PlayerPrefs::Use(nullptr); }

    fs::path SavePath() const { return dir.path() / PrefsManager::FileName; }
    // The coins in the file as it is now, without waiting for saves in flight.
    int MoneyOnDiskNow() const {
        auto bytes = ReadFile(SavePath());
        if (!bytes) return -1;
        auto text = NrbfStream::ReadStringRoot(*bytes);
        if (!text) return -2;
        auto user = User::FromJson(*text);
        return user ? user->Progress.Money : -3;
    }

    test::TempDir dir;
    Preferences prefs;
};

TEST_F(SaveInBackground, SavesFoldAndEveryReaderSeesTheLatest) {
    UserDataManager udm(dir.path());
    udm.Flush();
    const auto before = BackgroundWriter::Get().counters();
    SlowDisk disk(30);
    for (int i = 1; i <= 20; ++i) udm.AddMoney(i);
    // A reader of its own (as the tools and the battle tests are) waits for them.
    auto loaded = PrefsManager(dir.path()).LoadUserData();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Progress.Money, 210);
    const auto after = BackgroundWriter::Get().counters();
    EXPECT_EQ(after.requested - before.requested, 20u);
    EXPECT_LT(after.written - before.written, 20u);  // saves asked during a write were folded
}

TEST_F(SaveInBackground, ShutdownWritesWhatIsStillPending) {
    SlowDisk disk(40);
    {
        UserDataManager udm(dir.path());
        udm.AddMoney(42);
        udm.Flush();
        udm.AddMoney(8);
        udm.SetMusic(true);
    }
    EXPECT_EQ(MoneyOnDiskNow(), 50);
}

TEST_F(SaveInBackground, DeletingWaitsForTheSaveStillBeingWritten) {
    UserDataManager udm(dir.path());
    SlowDisk disk(40);
    udm.AddMoney(5);
    udm.Delete();
    EXPECT_TRUE(udm.Flush());
    EXPECT_FALSE(fs::exists(SavePath()));
}

TEST_F(SaveInBackground, AFailedSaveIsLoggedAndTheOldFileStaysWhole) {
    UserDataManager udm(dir.path());
    udm.AddMoney(3);
    ASSERT_TRUE(udm.Flush());
    {
        test::LogCapture logs;
        SlowDisk disk(0, AtomicWriteStep::Rename);
        udm.AddMoney(4);
        Status s = udm.Flush();
        EXPECT_FALSE(s);
        EXPECT_TRUE(logs.Contains("Cannot save the player record to " + SavePath().string())) << s.error();
        EXPECT_EQ(MoneyOnDiskNow(), 3);
    }
    // The record in memory is kept, and the next save writes it whole.
    udm.AddMoney(0);
    EXPECT_TRUE(udm.Flush());
    EXPECT_EQ(MoneyOnDiskNow(), 7);
}

}  // namespace
