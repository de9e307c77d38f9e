#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "data/NrbfStream.h"
#include "data/User.h"

namespace {

struct TextCase {
    const char* name;
    std::string userName;
    const char* expectedName;  // as it appears in the saved text
};

User Make(const std::string& name) {
    User u;
    u.UserName = name;
    u.Progress.Money = -7;
    u.Progress.XP = INT32_MAX;
    u.Progress.SetLevel(12);
    u.Progress.SetCurrnetHealth(INT32_MIN);
    u.Progress.SetMaxHealth(250);
    u.User_Config.Music = true;
    return u;
}

std::string Expected(const char* jsonName) {
    return std::string(R"({"UserName":)") + jsonName +
           R"(,"Progress":{"Money":-7,"XP":2147483647,"Level":12,"CurrnetHealth":-2147483648,"MaxHealth":250},)"
           R"("User_Config":{"Music":true,"Vibration":false}})";
}

}  // namespace

// The record is written by hand into a kept buffer; it must stay the text the JSON
// library wrote, byte for byte, and read back to the same record.
TEST(RecordText, WrittenAsTheJsonLibraryWritesItAndReadBackTheSame) {
    const TextCase cases[] = {
        {"plain", "Player", R"("Player")"},
        {"empty", "", R"("")"},
        {"quotes and backslash", "a\"b\\c", R"("a\"b\\c")"},
        {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"other control bytes", std::string("x\x01\x1f", 3) + std::string(1, '\0') + "\x7f",
         "\"x\\u0001\\u001f\\u0000\x7f\""},
        {"UTF-8 kept as it is", "G\xc3\xbcl \xe2\x9c\x93", "\"G\xc3\xbcl \xe2\x9c\x93\""},
    };
    // Longer than anything below: each case must overwrite it, not add to it.
    std::string kept(400, '#');
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const User u = Make(c.userName);
        u.WriteJson(kept);
        EXPECT_EQ(kept, Expected(c.expectedName));
        EXPECT_EQ(u.ToJson(), kept);
        auto back = User::FromJson(kept);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(*back, u);
    }
}

TEST(RecordText, MalformedUtf8IsRefusedAsBefore) {
    const User u = Make("bad \xc3(");
    std::string kept;
    EXPECT_ANY_THROW(u.WriteJson(kept));
}

TEST(RecordText, TheStreamWrittenIntoAKeptBufferIsTheSameStream) {
    std::string kept(300, 'z');
    for (const std::string& text : {std::string(200, 'a'), std::string("short"), std::string()}) {
        NrbfStream::WriteStringRoot(text, kept);
        EXPECT_EQ(kept, NrbfStream::WriteStringRoot(text));
        auto back = NrbfStream::ReadStringRoot(kept);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(*back, text);
    }
}
