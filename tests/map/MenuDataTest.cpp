/*
 * Feeds small JSON texts to the CityData and MapData parsers and checks both what survives and
 * which fault is named. Neither parser gives up on a bad field: it returns usable data and lists
 * the problems in errors. The two recover differently, as a city is cut short at its first bad
 * step while a map drops single islands or falls back to defaults.
 */
#include <gtest/gtest.h>

#include "map/CityData.h"
#include "map/MapData.h"

namespace {
// Stands in for the game's list of building kinds; "barn" is left out on purpose so that one case
// can fail on it.
bool Known(std::string_view k) {
    return k == "house" || k == "tower";
}
// Looks for a part of a message, so the tests pin the field's name and not the full wording.
bool Mentions(const std::vector<std::string>& errors, const std::string& text) {
    for (const auto& e : errors)
        if (e.find(text) != std::string::npos) return true;
    return false;
}
}  // namespace

TEST(CityData, KeepsTheValidStepsAndNamesEachFault) {
    struct Case {
        const char* json;
        size_t buildings;
        const char* fault;  // empty: none
    } cases[] = {
        {R"({"prices":[10,20],"buildings":[{"name":"a","kind":"house","x":1,"z":2},{"name":"b","kind":"tower","x":0,"z":0,"rotation":30}]})",
         2, ""},
        // A bad building ends the city there: later steps would shift onto the wrong prices.
        {R"({"prices":[10,20,30],"buildings":[{"name":"a","kind":"house","x":1,"z":2},{"name":"b","kind":"barn","x":0,"z":0},{"name":"c","kind":"house","x":0,"z":0}]})",
         1, "buildings[1].kind"},
        {R"({"prices":[10],"buildings":[{"name":"a","kind":"house","x":1,"z":2},{"name":"b","kind":"house","x":0,"z":0}]})",
         1, "prices"},
        {R"({"prices":[10,"x"],"buildings":[{"name":"a","kind":"house","x":1,"z":2},{"name":"b","kind":"house","x":0,"z":0}]})",
         1, "prices[1]"},
        {R"({"prices":[-5],"buildings":[{"name":"a","kind":"house","x":1,"z":2}]})", 0, "prices[0]"},
        {R"({"prices":[5],"buildings":[{"name":"a","kind":"house","z":2}]})", 0, "buildings[0].x"},
        {R"({"prices":[5],"buildings":[{"name":"a","kind":"house","x":0,"z":2,"scale":0}]})", 0,
         "buildings[0].scale"},
        {R"({"prices":[5],)", 0, "city.json:1:"},
    };
    for (const auto& c : cases) {
        CityData d = CityData::Parse(c.json, "city.json", Known);
        EXPECT_EQ(d.buildings.size(), c.buildings) << c.json;
        // Prices and buildings are cut to the same length: one price for two buildings leaves one
        // step.
        EXPECT_EQ(d.prices.size(), d.buildings.size()) << c.json;
        // A city has one state more than it has buildings, as the state before the first one
        // counts too: two buildings give three states.
        EXPECT_EQ(d.stateCount(), static_cast<int>(c.buildings) + 1);
        if (*c.fault == 0)
            EXPECT_TRUE(d.errors.empty()) << c.json << " " << (d.errors.empty() ? "" : d.errors[0]);
        else {
            EXPECT_TRUE(Mentions(d.errors, c.fault)) << c.json;
            EXPECT_TRUE(Mentions(d.errors, "city.json")) << c.json;
        }
    }
}

TEST(MapData, ABadFieldKeepsItsDefault) {
    MapData good = MapData::Parse(
        R"({"entryHeight":100,"count":10,"pullCount":5,"islands":[{"x":0,"y":10},{"x":1,"y":60}]})",
        "map.json");
    EXPECT_TRUE(good.errors.empty());
    EXPECT_EQ(good.Heights, 100);
    EXPECT_EQ(good.islands.size(), 2u);
    // Three faults at once: a height of 0, a y of 40 that follows a 50, and a y that is text. The
    // height falls back to its default and the first island alone remains.
    MapData bad = MapData::Parse(
        R"({"entryHeight":0,"count":10,"pullCount":5,"islands":[{"x":0,"y":50},{"x":1,"y":40},{"x":1,"y":"up"}]})",
        "map.json");
    EXPECT_EQ(bad.Heights, MapData{}.Heights);
    EXPECT_TRUE(Mentions(bad.errors, "map.json: field 'entryHeight'"));
    EXPECT_TRUE(Mentions(bad.errors, "islands[1].y"));
    EXPECT_TRUE(Mentions(bad.errors, "islands[2].y"));
    EXPECT_EQ(bad.islands.size(), 1u);  // the valid one is kept
    MapData none = MapData::Parse(R"({"entryHeight":100,"count":10,"pullCount":5,"islands":[]})", "map.json");
    // An empty list is a fault too, and the default islands take its place.
    EXPECT_EQ(none.islands.size(), MapData{}.islands.size());
    EXPECT_TRUE(Mentions(none.errors, "islands"));
}
