#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Wall-clock time of the daily tournament: seconds since 1970-01-01 00:00:00 UTC.
// The start time is stored as ISO 8601 in UTC ("2027-01-02T18:33:49Z"), so a change
// of the device's locale or time zone cannot make it unreadable.
class TournamentTime {
public:
    static constexpr int64_t DaySeconds = 24 * 60 * 60;

    // Where "now" comes from: the system clock unless a test or tool injects one.
    static inline std::function<int64_t()> NowProvider;
    static int64_t Now();

    static std::string FormatUtc(int64_t unixSeconds);
    // Accepts exactly the written form; anything else (another format, a date that
    // does not exist, trailing text) is nothing.
    static std::optional<int64_t> ParseUtc(std::string_view text);

    // The tournament window after a look at the clock.
    struct Roll {
        int64_t begin = 0;       // start of the current tournament
        int64_t span = 0;        // now - begin before the move, never negative
        int days = 0;            // tournaments passed: added to the running number
        bool clockBack = false;  // the clock reads earlier than the stored start
    };
    // More than a day since `begin`: the start moves on by the whole days passed.
    // A clock behind the start (set back by the player) pulls the start back to now
    // within the same tournament: it keeps its results and its paid prize, and it
    // still ends a day after the clock as it reads now.
    static Roll Advance(int64_t begin, int64_t now);

    // The time left of a day after `span` seconds: "23 - h", "59 - m", "59 - s".
    static std::string Countdown(int64_t span, bool startsIn);
};
