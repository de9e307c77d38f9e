// Every data file the game reads, fed what a damaged disk, an old version or a careless
// edit could leave in it. Whatever the input: no crash, a log line naming the file and
// the field, a safe default in play, and nothing the player owns thrown away.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "data/NrbfStream.h"
#include "data/PrefKeys.h"
#include "data/PrefsManager.h"
#include "data/UserDataManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Wraps JSON the way the save file holds it on disk: as the single string of a binary stream.
std::string Stream(const std::string& json) {
    return NrbfStream::WriteStringRoot(json);
}

// Takes byte values from 0 to 255 as ints, since a braced list of chars would refuse constants
// such as 0xFF where char is signed.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}

// The header record of a single string root, for streams made by hand.
std::string Header(int major = 1, int minor = 0) {
    // Seventeen bytes: one for the record type, then four 32-bit numbers with the low byte first,
    // the last two being the major and minor version. The cases below cut a good stream at 17 to
    // swap its header.
    return Bytes({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, major, 0, 0, 0, minor, 0, 0, 0});
}

// Replaces the whole file. Binary mode keeps the bytes as given, and the temporary stream closes
// at the end of the statement, so the file is complete on return.
void WriteRaw(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The bytes of the one file in `folder` whose name starts with `prefix`.
std::string KeptAside(const fs::path& folder, const std::string& prefix) {
    // Directory order is not defined, so the result is certain only while a single file matches.
    // The tests give each case its own folder for that reason.
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0) return *ReadFile(e.path());
    return "<nothing kept aside>";
}

// One logged line holds both texts (the file and the field).
bool Logged(const test::LogCapture& logs, const std::string& a, const std::string& b) {
    // Both texts must stand in the same line; a file named in one line and a field in another do
    // not count.
    for (const auto& line : logs.lines())
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
}

// Printed when a check on the log fails, to show what was logged instead.
std::string AllLines(const test::LogCapture& logs) {
    std::string all;
    for (const auto& l : logs.lines()) all += "  | " + l + "\n";
    return all;
}

// Written exactly as ToJson writes it, with the same member order, spelling and no spaces, because
// tests compare the loaded record with this string as a whole.
const std::string kRecord =
    R"({"UserName":"Ana","Progress":{"Money":250,"XP":40,"Level":7,"CurrnetHealth":80,"MaxHealth":120},"User_Config":{"Music":true,"Vibration":false}})";
// The key of one purchase. It lives in the preferences and not in the save, so it shows whether
// recovering one file harmed the other.
const std::string kSold = PrefKeys::IsSold("ShopCategoryData00", 3);

// A data folder after earlier runs: both markers and a purchase in the preferences.
struct Folder {
    explicit Folder(fs::path p) : path(std::move(p)) {
        fs::create_directories(path);
        // The store closes when the constructor returns, so a test can then replace the file or
        // open it again.
        Preferences prefs(Store());
        prefs.SetInt(PrefKeys::UserContent, 1);
        prefs.SetInt(PrefKeys::NewUI, 1);
        prefs.SetInt(kSold, 1);
    }
    fs::path Store() const { return path / "prefs.sqlite"; }
    fs::path Save() const { return path / PrefsManager::FileName; }
    // Reads the save back as its JSON text. An error comes back in angle brackets, so it fails a
    // comparison with JSON and shows its reason in the output.
    std::string SavedText() const {
        auto bytes = ReadFile(Save());
        if (!bytes) return "<" + bytes.error() + ">";
        auto text = NrbfStream::ReadStringRoot(*bytes);
        return text ? *text : "<" + text.error() + ">";
    }
    fs::path path;
};

// One start of the player data: what it loaded, what it left on disk.
struct Started {
    User record;
    // Where the unreadable save was moved; empty if nothing was moved.
    fs::path keptAside;
    // Start overwrites the -1 with the stored value, or with 0 if the purchase is gone.
    int sold = -1;
};

Started Start(const Folder& f) {
    Preferences prefs(f.Store());
    // PlayerPrefs now points at a local object, so it has to be detached again before this
    // function returns.
    PlayerPrefs::Use(&prefs);
    Started s;
    {
        // The manager lives in an inner block so that it is gone before the preferences are read
        // for the result and detached.
        UserDataManager udm(f.path);
        // Writes pending changes out, so that the tests can compare the file on disk as well as
        // the record in memory.
        udm.Flush();
        s.record = udm.UserData;
        s.keptAside = udm.keptAside();
    }
    s.sold = PlayerPrefs::GetInt(kSold, 0);
    // Without this the global access would keep pointing at the local store after it is destroyed.
    PlayerPrefs::Use(nullptr);
    return s;
}

}  // namespace

// ---------------------------------------------------------------- the save file

TEST(MalformedSave, AnUnreadableSaveIsKeptAsideWholeAndPlayStartsFromTheDefault) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;  // the part of the log line that names the fault
    };
    // A valid stream from which several cases are cut, so that each of them has one fault only.
    const std::string good = Stream(kRecord);
    // The faults go from the outside in: the stream, then the JSON, then single fields. The newer
    // version keeps the good body behind a changed header. The cut at 60 bytes leaves a length
    // that promises more text than follows. In the six-byte prefix, five bytes in a row say that
    // another follows, one more than a 32-bit length can need.
    const Case cases[] = {
        {"an empty file", "", "empty stream"},
        {"JSON without its stream", kRecord, "not an MS-NRBF stream"},
        {"a header cut short", Header().substr(0, 9), "cut short"},
        {"a newer stream version", Header(2, 0) + good.substr(17), "unsupported stream version 2.0"},
        {"a string longer than the file", good.substr(0, 60), "runs past the end"},
        {"a length prefix of six bytes", Header() + Bytes({6, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 11}),
         "bad string length"},
        {"no message end", good.substr(0, good.size() - 1), "message end"},
        {"a root that is not JSON", Stream("Ana has 250 coins"), "not valid JSON"},
        {"JSON that is not an object", Stream("[1,2,3]"), "not a JSON object"},
        {"coins as text", Stream(R"({"Progress":{"Money":"lots"}})"), "'Money' is not a whole number"},
        {"a level past 32 bits", Stream(R"({"Progress":{"Level":10000000000}})"), "'Level' is out of range"},
        {"a health with a fraction", Stream(R"({"Progress":{"CurrnetHealth":99.5}})"),
         "'CurrnetHealth' is not a whole number"},
        {"progress as a number", Stream(R"({"Progress":5})"), "'Progress' is not an object"},
        {"a name that is a number", Stream(R"({"UserName":7})"), "'UserName' is not a string"},
        {"sound switched on as text", Stream(R"({"User_Config":{"Music":"yes"}})"),
         "'Music' is not true or false"},
    };
    test::TempDir root;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so that no kept file or preference from an earlier one is
        // found.
        Folder f(root.path() / std::to_string(n++));
        WriteRaw(f.Save(), c.bytes);
        // Capturing starts after the folder is set up, so the lines come from the start itself.
        test::LogCapture logs;
        Started s = Start(f);
        EXPECT_EQ(s.record, User{});
        EXPECT_TRUE(Logged(logs, f.Save().string(), c.says)) << AllLines(logs);
        // The player's bytes are all still there, beside the fresh record.
        EXPECT_FALSE(s.keptAside.empty());
        // The rest of the name varies, so only its beginning is matched. The empty file must be
        // moved as well: a missing copy reads as the marker text and not as an empty string.
        EXPECT_TRUE(KeptAside(f.path, std::string(PrefsManager::FileName) + ".unreadable-") == c.bytes);
        // The default record was also written to disk in place of the unreadable one.
        EXPECT_EQ(f.SavedText(), User{}.ToJson());
        // Losing the save must not cost the purchase recorded in the preferences.
        EXPECT_EQ(s.sold, 1);
    }
}

TEST(MalformedSave, ValuesTheGameCannotUseAreBroughtIntoRangeAndTheRestKept) {
    struct Case {
        const char* progress;  // the saved "Progress" member
        int level, money, xp, health, maxHealth;
        const char* says;
    };
    // Members left out take their defaults: level 1, no money, health 100 of 100. Health of zero
    // or less becomes full, so -5 of 120 gives 120, while health above the maximum is cut down to
    // it. The maximum is put right first: with 500 of -10 it becomes 100, and the health is then
    // cut to 100.
    const Case cases[] = {
        {R"({"Money":50,"Level":0})", 1, 50, 0, 100, 100, "'Level' was 0, now 1"},
        {R"({"Money":50,"Level":-7})", 1, 50, 0, 100, 100, "'Level' was -7, now 1"},
        {R"({"Money":-20,"Level":4})", 4, 0, 0, 100, 100, "'Money' was -20, now 0"},
        {R"({"XP":-1,"Level":4})", 4, 0, 0, 100, 100, "'XP' was -1, now 0"},
        {R"({"CurrnetHealth":150,"MaxHealth":100})", 1, 0, 0, 100, 100, "'CurrnetHealth' was 150, now 100"},
        {R"({"CurrnetHealth":-5,"MaxHealth":120})", 1, 0, 0, 120, 120, "'CurrnetHealth' was -5, now 120"},
        {R"({"CurrnetHealth":0,"MaxHealth":120})", 1, 0, 0, 120, 120, "'CurrnetHealth' was 0, now 120"},
        {R"({"CurrnetHealth":80,"MaxHealth":0})", 1, 0, 0, 80, 100, "'MaxHealth' was 0, now 100"},
        {R"({"CurrnetHealth":500,"MaxHealth":-10})", 1, 0, 0, 100, 100, "'MaxHealth' was -10, now 100"},
    };
    test::TempDir root;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        Folder f(root.path() / std::to_string(n++));
        // Only the progress is bad; the name and the sound setting around it must come through
        // unchanged.
        const std::string json =
            std::string(R"({"UserName":"Ana","Progress":)") + c.progress + R"(,"User_Config":{"Music":true}})";
        WriteRaw(f.Save(), Stream(json));
        test::LogCapture logs;
        Started s = Start(f);
        const UserProgress& p = s.record.Progress;
        EXPECT_EQ(p.Level(), c.level);
        EXPECT_EQ(p.Money, c.money);
        EXPECT_EQ(p.XP, c.xp);
        EXPECT_EQ(p.CurrnetHealth(), c.health);
        EXPECT_EQ(p.MaxHealth(), c.maxHealth);
        EXPECT_EQ(s.record.UserName, "Ana");
        EXPECT_TRUE(s.record.User_Config.Music);
        // The log names the old and the new value, so a changed number can be traced.
        EXPECT_TRUE(Logged(logs, f.Save().string(), c.says)) << AllLines(logs);
        // A readable file is the player's record, repaired in memory, never moved away.
        EXPECT_TRUE(s.keptAside.empty());
    }
    // A sound record is left exactly as it was.
    Folder f(root.path() / "sound");
    WriteRaw(f.Save(), Stream(kRecord));
    test::LogCapture logs;
    // Loading and writing a valid record must give back the same text, character for character.
    EXPECT_EQ(Start(f).record.ToJson(), kRecord);
    // Each repair is logged with "was" between the field and its old value, so its absence shows
    // that nothing was changed.
    EXPECT_FALSE(logs.Contains(" was "));
}

TEST(MalformedSave, AFolderWhereTheSaveBelongsIsLeftAloneAndPlayGoesOn) {
    test::TempDir root;
    Folder f(root.path() / "f");
    // A folder at the save's path can be neither read as a file nor overwritten by one, so both
    // loading and saving fail here.
    fs::create_directory(f.Save());
    WriteRaw(f.Save() / "keep.txt", "the player's");
    test::LogCapture logs;
    Started s = Start(f);
    // The game still runs on the default record in memory, although it cannot be stored.
    EXPECT_EQ(s.record, User{});
    EXPECT_TRUE(Logged(logs, f.Save().string(), "Cannot save")) << AllLines(logs);
    EXPECT_EQ(*ReadFile(f.Save() / "keep.txt"), "the player's");
}

// ---------------------------------------------------------------- the preferences

namespace {

// A database file made by `sql`, as another program would have left it.
std::string Database(const fs::path& scratch, const char* sql) {
    fs::path file = scratch / "made.sqlite";
    // The scratch file is used for more than one database; a leftover would carry its tables into
    // the next.
    fs::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // Closed before reading, so that the bytes returned are those of a finished file.
    sqlite3_close(db);
    return *ReadFile(file);
}

}  // namespace

TEST(MalformedPreferences, ABrokenStoreCostsNeitherTheSaveNorItsOwnBytes) {
    test::TempDir root;
    std::string healthy;
    {
        Folder f(root.path() / "healthy");
        Preferences p(f.Store());
        // Eight values of 1500 characters make 12000 bytes, enough to spread the store over more
        // than two pages of 4096.
        for (int i = 0; i < 8; ++i) p.SetString("TournamentBeginTimeString" + std::to_string(i), std::string(1500, 'x'));
        healthy = *ReadFile(f.Store());
    }
    // Guarantees that the whole second page exists before bytes inside it are overwritten.
    ASSERT_GT(healthy.size(), 8192u);
    // The header and cell pointers of the second page: every lookup through it goes astray.
    std::string pageDamaged = healthy;
    // Pages of 4096 bytes put the start of the second one at offset 4096. The first page, with the
    // file's own header, stays intact, so the file still looks like a database when opened.
    for (size_t i = 4096; i < 4096 + 64; ++i) pageDamaged[i] = static_cast<char>(0xA5);

    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
        bool keptAside;  // moved to "prefs.sqlite.corrupt-..." with its bytes
    };
    // A file that is damaged or has the wrong table is moved aside and replaced. A valid database
    // without the table, or an empty file, is only reported and then used, since no preferences
    // could be lost with it.
    const Case cases[] = {
        {"not a database", "this is not a database, just text\n", "not a valid preferences file", true},
        {"a database cut short", healthy.substr(0, 3000), "prefs.sqlite", true},
        {"a damaged page", pageDamaged, "damaged", true},
        {"a table of the wrong shape", Database(root.path(), "CREATE TABLE prefs (k INTEGER);"),
         "not a valid preferences file", true},
        {"another program's database", Database(root.path(), "CREATE TABLE notes (t TEXT);"),
         "held no preferences", false},
        {"an empty file", "", "held no preferences", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f(root.path() / std::to_string(n++));
        ASSERT_TRUE(WriteFileAtomic(f.Save(), Stream(kRecord)));
        // The markers and the purchase written by Folder go with this file, so the save is judged
        // without them and the purchase is not checked in this test.
        fs::remove(f.Store());
        WriteRaw(f.Store(), c.bytes);
        test::LogCapture logs;
        Started s = Start(f);
        // Without markers to trust, the save is still the player's.
        EXPECT_EQ(s.record.ToJson(), kRecord);
        // The save on disk must be unchanged too, not just the record loaded from it.
        EXPECT_EQ(f.SavedText(), kRecord);
        EXPECT_TRUE(Logged(logs, f.Store().string(), c.says)) << AllLines(logs);
        // (Compared as a whole: a failure prints no megabytes of database.)
        if (c.keptAside) {
            EXPECT_TRUE(KeptAside(f.path, "prefs.sqlite.corrupt-") == c.bytes);
        }
        // And the store in use now works and lasts.
        {
            Preferences again(f.Store());
            EXPECT_TRUE(again.persistent());
            // The damaged content could not supply this marker, so the value 1 was written by the
            // start above and has survived reopening.
            EXPECT_EQ(again.GetInt(PrefKeys::NewUI, 0), 1);
        }
    }
}

TEST(MalformedPreferences, AValueOfTheWrongTypeReadsAsItsDefault) {
    test::TempDir root;
    Folder f(root.path() / "f");
    {
        // Closes at the end of the block, so the values below are read by a store opened afresh.
        Preferences p(f.Store());
        p.SetString("Step", "three");
        p.SetFloat("TournamentCount", 2.5f);
        p.SetInt("UnlockSliderValue", 4);
    }
    Preferences p(f.Store());
    // Values are not converted between types. The float 2.5 reads as the default 1 and not as 2,
    // and even the whole number 4 read as a float gives the default 0.
    EXPECT_EQ(p.GetInt("Step", 0), 0);
    EXPECT_EQ(p.GetInt("TournamentCount", 1), 1);
    EXPECT_EQ(p.GetFloat("UnlockSliderValue", 0.0f), 0.0f);
    // A value of the right type in the same store is still read normally.
    EXPECT_EQ(p.GetInt(kSold, 0), 1);
}

TEST(MalformedPreferences, AMistypedMarkerDoesNotDeleteTheSave) {
    // "UserContent" is the marker whose absence deletes the save as an earlier install's;
    // a value of another type is not an absence, and proves nothing either way.
    test::TempDir root;
    Folder f(root.path() / "f");
    ASSERT_TRUE(WriteFileAtomic(f.Save(), Stream(kRecord)));
    {
        Preferences p(f.Store());
        // Replaces the number 1 that Folder stored with the text "1", so the marker is present but
        // of another type.
        p.SetString(PrefKeys::UserContent, "1");
    }
    test::LogCapture logs;
    Started s = Start(f);
    EXPECT_EQ(s.record.ToJson(), kRecord);
    EXPECT_EQ(f.SavedText(), kRecord);
    // The log has to name the key, so that the odd value can be found.
    EXPECT_TRUE(logs.Contains(PrefKeys::UserContent)) << AllLines(logs);
}

// ---------------------------------------------------------------- sound recipes

TEST(MalformedSoundRecipe, ABrokenRecipeIsSkippedWithItsFileAndFieldAndTheOthersPlay) {
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    std::string manyNotes = R"({"length":1,"layers":[{"notes":[)";
    // Builds a list of 300 equal notes; the comma goes before each one but the first, to keep the
    // JSON valid.
    for (int i = 0; i < 300; ++i) manyNotes += (i ? ",440" : "440");
    manyNotes += "]}]}";
    // 2 << 20 is 2097152 characters of padding in an otherwise valid recipe, so its size is the
    // only reason to refuse it.
    std::string huge = R"({"length":1,"layers":[{"wave":"sine"}],"pad":")" + std::string(2 << 20, 'x') + "\"}";
    // Positions in the messages count from 0, so the bad attack in the second layer is
    // 'layers[1].attack'. In the case with too many seconds, seven notes of 10 seconds add up to
    // 70, though the sound itself lasts 10.
    const Case cases[] = {
        {"not JSON", "{\"length\": 1,", "parse error"},
        {"bytes that are not text", Bytes({0xFF, 0xFE, 0x00, 0x7B}), "parse error"},
        {"not an object", "[1, 2]", "must be a JSON object"},
        {"no length", R"({"layers":[{"wave":"sine"}]})", "'length'"},
        {"a length as text", R"({"length":"long","layers":[{"wave":"sine"}]})", "'length' must be a number"},
        {"no layers", R"({"length":1})", "'layers'"},
        {"a layer that is a number", R"({"length":1,"layers":[3]})", "'layers[0]' must be an object"},
        {"an attack as text", R"({"length":1,"layers":[{"wave":"sine"},{"attack":"soft"}]})",
         "'layers[1].attack' must be a number"},
        {"a wave that is a number", R"({"length":1,"layers":[{"wave":5}]})", "'layers[0].wave' must be a string"},
        {"an unknown wave", R"({"length":1,"layers":[{"wave":"kazoo"}]})", "'layers[0].wave'"},
        {"a sweep that is a number", R"({"length":1,"layers":[{"sweep":1}]})", "'layers[0].sweep'"},
        {"a note that is text", R"({"length":1,"layers":[{"notes":[440,"A"]}]})", "'layers[0].notes[1]'"},
        {"too many notes", manyNotes, "'layers[0].notes' holds 300 notes"},
        {"too many seconds of voices", R"({"length":10,"layers":[{"duration":10,"notes":[1,2,3,4,5,6,7]}]})",
         "add up to 70"},
        {"a file of megabytes", huge, "bytes; a recipe may hold at most"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        WriteRaw(folder.path() / "Good.json", R"({"length":0.1,"layers":[{"wave":"square","duration":0.1}]})");
        WriteRaw(folder.path() / "Bad.json", c.text);
        SoundLibrary library;
        test::LogCapture logs;
        // The result counts the recipes that loaded: the good one alone, whichever of the two
        // files is read first.
        EXPECT_EQ(library.LoadRecipes(folder.path()), 1);
        EXPECT_TRUE(library.Has("Good"));
        EXPECT_TRUE(Logged(logs, (folder.path() / "Bad.json").string(), c.says)) << AllLines(logs);
        // Asked for anyway, the missing sound is silence and one more line, not a crash.
        EXPECT_EQ(library.Get("Bad"), nullptr);
    }
}

// ---------------------------------------------------------------- animator controllers

TEST(MalformedAnimatorController, ABrokenControllerIsRefusedWithItsFileAndFieldAndTheFigureStaysStill) {
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    const std::string idle = R"({"name":"Idle","length":1})";
    // Wraps the states in a controller with one layer. The extra text goes inside the layer after
    // its states, so it has to begin with a comma, as the default state case does.
    auto layer = [](const std::string& states, const std::string& extra = {}) {
        return R"({"layers":[{"name":"Base","states":[)" + states + "]" + extra + "}]}";
    };
    // Each text breaks one rule, and the message names the state or parameter concerned. The last
    // case also has no layers, yet the parameter is what must be reported, so parameters are
    // checked before layers.
    const Case cases[] = {
        {"not JSON", "{\"layers\": [", "not valid JSON"},
        {"not an object", "\"Idle\"", "must be a JSON object"},
        {"no layers", R"({"parameters":[]})", "'layers' must be a non-empty array"},
        {"a layer without a name", R"({"layers":[{"states":[{"name":"Idle"}]}]})", "missing 'name'"},
        {"a layer without states", R"({"layers":[{"name":"Base","states":[]}]})", "layer 'Base': needs at least"},
        {"a length as text", layer(R"({"name":"Idle","length":"long"})"), "state 'Idle': 'length' must be a number"},
        {"a length of zero", layer(R"({"name":"Idle","length":0})"), "state 'Idle': 'length' must be above 0"},
        {"a state twice", layer(idle + "," + idle), "state 'Idle': defined twice"},
        {"a default state that is not there", layer(idle, R"(,"default":"Zed")"), "default state 'Zed'"},
        {"a transition to nowhere", layer(R"({"name":"Idle","transitions":[{"to":"Run","exitTime":1}]})"),
         "transition to unknown state 'Run'"},
        {"a condition on an unknown parameter",
         layer(R"({"name":"Idle","transitions":[{"to":"Idle","conditions":[{"param":"Speed"}]}]})"),
         "unknown parameter 'Speed'"},
        {"a negative cross-fade", layer(R"({"name":"Idle","transitions":[{"to":"Idle","exitTime":1,"duration":-1}]})"),
         "'duration' must not be negative"},
        {"an event after the end", layer(R"({"name":"Idle","events":[{"name":"Hit","time":2}]})"),
         "event 'Hit': 'time' must be 0..1"},
        {"a parameter of an unknown type", R"({"parameters":[{"name":"Run","type":"string"}],"layers":[]})",
         "parameter 'Run': unknown type 'string'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        WriteRaw(folder.path() / "Broken.json", c.text);
        test::LogCapture logs;
        // The name is given without its extension. Nothing is returned for a broken file, not even
        // the parts that could be read.
        EXPECT_EQ(AnimatorController::FromAssets(folder.path(), "Broken"), nullptr);
        EXPECT_TRUE(Logged(logs, (folder.path() / "Broken.json").string(), c.says)) << AllLines(logs);
    }

    // What the game does with no controller: the figure keeps its pose and every call is harmless.
    test::TestWorld world;
    auto* figure = world.Create("Fighter");
    auto* animator = figure->AddComponent<Animator>();
    // Sets what a refused file gives, so the calls below run as they would after a failed load.
    animator->SetController(nullptr);
    animator->SetBool("Run", true);
    animator->SetTrigger("GetUp");
    animator->Play("Idle");
    animator->CrossFade("Run", 0.1f);
    // Ten frames let the animator update repeatedly with no state to play.
    world.Step(10);
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo().valid);
    // The flag was set to true above but reads as false, because without a controller there is no
    // such parameter to hold it.
    EXPECT_FALSE(animator->GetBool("Run"));
}
