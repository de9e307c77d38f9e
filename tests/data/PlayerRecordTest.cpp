/*
 * Checks what the player record looks like on disk and what a start of UserDataManager makes of
 * it. The plain tests pin the bytes of the string stream. The fixture tests get their own folder
 * and preferences store, prepare a save and the two marker preferences, build a manager and
 * compare its record with the file. The markers decide whether a save is believed at all. Saves
 * land through a background writer, so the file is read back after a flush.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/NrbfStream.h"
#include "data/PrefKeys.h"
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

// Tests compare this with whole files, so member order and spacing count, and a new member or a
// changed default has to be entered here too.
const std::string kDefaultJson =
    R"({"UserName":"Player","Progress":{"Money":0,"XP":0,"Level":1,"CurrnetHealth":100,"MaxHealth":100},"User_Config":{"Music":false,"Vibration":false}})";

// Takes ints because 0xFF in a braced list of char would be a narrowing error, and appends byte by
// byte so that zeros stay in the string.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}

// A data folder with its own preferences store behind the PlayerPrefs facade.
class PlayerData : public ::testing::Test {
protected:
    PlayerData() : prefs(dir.path() / "prefs.sqlite") { PlayerPrefs::Use(&prefs); }
    // The facade holds a plain pointer to prefs, so it is cleared before that member is destroyed.
    ~PlayerData() override { PlayerPrefs::Use(nullptr); }

    // The braces are literal characters of the file name, not a placeholder to fill in.
    fs::path SavePath() const { return dir.path() / "PlayerProgress_{0}.dat"; }
    // What the file holds once the saves asked for so far have landed.
    std::string SavedText() const {
        BackgroundWriter::Get().Flush();
        auto bytes = ReadFile(SavePath());
        EXPECT_TRUE(bytes.ok()) << bytes.error();
        // After a failed read an empty string is parsed instead, which fails in turn: the test
        // records the failures and carries on without touching a missing value.
        auto text = NrbfStream::ReadStringRoot(bytes.ok() ? *bytes : std::string());
        EXPECT_TRUE(text.ok()) << text.error();
        return text.ok() ? *text : std::string();
    }
    void WriteSave(const std::string& json) {
        BackgroundWriter::Get().Flush();  // a save still landing would overwrite it
        ASSERT_TRUE(WriteFileAtomic(SavePath(), NrbfStream::WriteStringRoot(json)).ok());
    }
    // Has to run before the manager is built, because a start that lacks either marker resets the
    // record.
    void MarkInstalled() {
        PlayerPrefs::SetInt("UserContent", 1);
        PlayerPrefs::SetInt("NewUI", 1);
    }

    // Declared before prefs, which opens its file in here. Members are destroyed in reverse order,
    // so the store is closed before the folder's own destructor runs.
    test::TempDir dir;
    Preferences prefs;
};

}  // namespace

TEST(NrbfStream, SingleStringRootIsByteExact) {
    std::string s = NrbfStream::WriteStringRoot("{}");
    // The length stands at index 22, after 17 header bytes, the byte 6 and a four-byte id. Here it
    // is 2, followed by the two characters and the closing byte 11.
    EXPECT_EQ(s, Bytes({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0,   0,   0,
                        0, 0, 0, 0, 6, 1,    0,    0,    0,    2, '{', '}', 11}));
}

TEST(NrbfStream, LongStringsUseAMultiByteLengthAndRoundTrip) {
    // 300 one-byte characters and a two-byte é make 302, more than the 127 that fit into one
    // length byte of seven bits.
    std::string text(300, 'x');
    text += "é";  // length counts UTF-8 bytes
    std::string s = NrbfStream::WriteStringRoot(text);
    // 302 = 0b10_0101110 -> 0xAE 0x02
    EXPECT_EQ(static_cast<uint8_t>(s[22]), 0xAE);
    EXPECT_EQ(static_cast<uint8_t>(s[23]), 0x02);
    auto back = NrbfStream::ReadStringRoot(s);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, text);
}

TEST(NrbfStream, DamagedStreamsAreRefusedWithAReason) {
    std::string good = NrbfStream::WriteStringRoot(kDefaultJson);
    // In the last case five length bytes in a row have their top bit set, so the number runs on
    // past the five bytes a 32-bit length can take.
    const std::string cases[] = {
        "",                                // empty
        "{\"UserName\":\"Player\"}",       // plain JSON, not a stream
        good.substr(0, 10),                // header cut
        good.substr(0, good.size() - 20),  // string runs past the end
        good.substr(0, good.size() - 1),   // no message end
        Bytes({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1,    0,    0,    0,    0,
               0, 0, 0, 6, 1, 0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 11}),
    };
    for (const auto& c : cases) {
        auto r = NrbfStream::ReadStringRoot(c);
        EXPECT_FALSE(r.ok()) << "accepted " << c.size() << " bytes";
        if (!r.ok()) {
            EXPECT_FALSE(r.error().empty());
        }
    }
}

TEST_F(PlayerData, FirstStartWritesTheDefaultRecordAndBothMarkers) {
    test::LogCapture logs;
    UserDataManager udm(dir.path());
    EXPECT_EQ(SavedText(), kDefaultJson);
    EXPECT_EQ(PlayerPrefs::GetInt("UserContent"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("NewUI"), 1);
    EXPECT_TRUE(logs.Contains("UserData Manager created!"));
    EXPECT_TRUE(logs.Contains("Save User Data => " + kDefaultJson));
    // The whole file, byte for byte.
    EXPECT_EQ(*ReadFile(SavePath()), NrbfStream::WriteStringRoot(kDefaultJson));
}

TEST_F(PlayerData, ASavedRecordIsLoadedWhenBothMarkersArePresent) {
    MarkInstalled();
    // The members stand in another order than the one the writer uses, so this passes only if they
    // are found by name.
    WriteSave(
        R"({"User_Config":{"Vibration":true,"Music":true},"UserName":"Ana","Progress":{"Level":7,"Money":250,"XP":40,"CurrnetHealth":80,"MaxHealth":120}})");
    UserDataManager udm(dir.path());
    EXPECT_EQ(udm.UserData.UserName, "Ana");
    EXPECT_EQ(udm.UserData.Progress.Level(), 7);
    EXPECT_EQ(udm.UserData.Progress.Money, 250);
    EXPECT_EQ(udm.UserData.Progress.XP, 40);
    EXPECT_EQ(udm.UserData.Progress.CurrnetHealth(), 80);
    EXPECT_EQ(udm.UserData.Progress.MaxHealth(), 120);
    EXPECT_TRUE(udm.UserData.User_Config.Music);
    EXPECT_TRUE(udm.UserData.User_Config.Vibration);
}

TEST_F(PlayerData, MissingMarkersResetTheRecord) {
    const std::string saved =
        R"({"UserName":"Old","Progress":{"Money":999,"XP":5,"Level":9,"CurrnetHealth":100,"MaxHealth":100},"User_Config":{"Music":true,"Vibration":false}})";
    struct Case {
        const char* what;
        int userContent;  // -1: absent
        int newUI;
    } cases[] = {{"preferences cleared", -1, -1}, {"no record marker", 1, -1}, {"no install marker", -1, 1}};
    for (const auto& c : cases) {
        // The manager of the previous round has set the markers again, so they are cleared before
        // this round sets its own.
        prefs.DeleteAll();
        if (c.userContent >= 0) PlayerPrefs::SetInt("UserContent", c.userContent);
        if (c.newUI >= 0) PlayerPrefs::SetInt("NewUI", c.newUI);
        WriteSave(saved);
        UserDataManager udm(dir.path());
        EXPECT_EQ(udm.UserData, User{}) << c.what;
        EXPECT_EQ(SavedText(), kDefaultJson) << c.what;
        EXPECT_EQ(PlayerPrefs::GetInt("NewUI"), 1) << c.what;
    }
}

TEST_F(PlayerData, PayRefusesMoreThanTheBalance) {
    UserDataManager udm(dir.path());
    udm.AddMoney(99);
    EXPECT_FALSE(udm.Pay(100));
    EXPECT_EQ(udm.UserData.Progress.Money, 99);
    EXPECT_NE(SavedText().find("\"Money\":99"), std::string::npos);

    // 99 + 1 = 100 makes the price equal to the balance, and spending all of it is allowed.
    udm.AddMoney(1);
    EXPECT_TRUE(udm.Pay(100));
    EXPECT_EQ(udm.UserData.Progress.Money, 0);
    EXPECT_EQ(SavedText(), kDefaultJson);  // rewritten with 0 coins
}

TEST_F(PlayerData, EveryChangeThroughTheManagerIsSaved) {
    UserDataManager udm(dir.path());
    udm.AddXP(15);
    udm.SetMusic(true);
    // A second reader on the same folder takes the values from the file, not from the memory of
    // udm. Loading waits for saves still under way, so no flush is needed first.
    PrefsManager reader(dir.path());
    auto loaded = reader.LoadUserData();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Progress.XP, 15);
    EXPECT_TRUE(loaded->User_Config.Music);
}

TEST_F(PlayerData, AbsentMembersKeepTheirDefaults) {
    MarkInstalled();
    // XP, both health values and all of User_Config are left out. A missing member does not count
    // as damage, so the file is not moved aside.
    WriteSave(R"({"UserName":"Bo","Progress":{"Money":12,"Level":4}})");
    UserDataManager udm(dir.path());
    EXPECT_EQ(udm.UserData.Progress.XP, 0);
    EXPECT_EQ(udm.UserData.Progress.Money, 12);
    EXPECT_EQ(udm.UserData.Progress.Level(), 4);
    EXPECT_EQ(udm.UserData.Progress.MaxHealth(), 100);
    EXPECT_FALSE(udm.UserData.User_Config.Music);
    EXPECT_TRUE(udm.keptAside().empty());
}

TEST_F(PlayerData, AnUnreadableFileIsKeptAsideAndReplacedByTheDefault) {
    // The last number is 2 to the power 32. Cut to 32 bits it would become 0 and pass for a real
    // balance, so it has to fail on its range.
    const std::string bad[] = {
        "not a stream at all",
        NrbfStream::WriteStringRoot("{\"UserName\":"),                        // JSON cut short
        NrbfStream::WriteStringRoot("[1,2,3]"),                               // not an object
        NrbfStream::WriteStringRoot(R"({"Progress":{"Money":"lots"}})"),      // wrong type
        NrbfStream::WriteStringRoot(R"({"Progress":{"Money":4294967296}})"),  // out of range
    };
    for (const auto& content : bad) {
        for (auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().find(".unreadable-") != std::string::npos) fs::remove(e.path());
        MarkInstalled();
        // Written directly, not with WriteSave, because that would wrap the first entry into a
        // valid stream.
        ASSERT_TRUE(WriteFileAtomic(SavePath(), content).ok());
        test::LogCapture logs;
        UserDataManager udm(dir.path());
        EXPECT_EQ(udm.UserData, User{});
        EXPECT_EQ(SavedText(), kDefaultJson);
        ASSERT_FALSE(udm.keptAside().empty());
        EXPECT_EQ(*ReadFile(udm.keptAside()), content);  // the old bytes survive untouched
        EXPECT_EQ(udm.keptAside().parent_path(), dir.path());
        EXPECT_TRUE(logs.Contains("cannot be used"));
    }
}

TEST(PrefKeys, BuiltKeysAndDefaults) {
    // These texts name stored preferences: with another spelling, values saved earlier would no
    // longer be found. Note that some keys put an underscore before the first number and others do
    // not.
    EXPECT_EQ(PrefKeys::IsOpen("ShopCategoryData01", 4), "IsOpen_ShopCategoryData01_4");
    EXPECT_EQ(PrefKeys::RVCount("ShopCategoryData02", 0), "RVCount_ShopCategoryData02_0");
    EXPECT_EQ(PrefKeys::TournamentCountAndMatchStatus(2, 1), "TournamentCountAndMatchStatus2_1");
    EXPECT_EQ(PrefKeys::IsTournamentWin(3), "IsTournamentWin3");
    EXPECT_EQ(PrefKeys::TournamentCountDefault, 1);
    EXPECT_EQ(PrefKeys::BattlePlayIsClickDefault, -1);
}
