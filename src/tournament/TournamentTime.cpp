/*
 * Converts between seconds since 1970 and UTC text, and moves the tournament's window along.
 * FormatUtc and ParseUtc rest on two calendar helpers that use integer arithmetic alone, so
 * neither locale nor time zone enters. Advance and Countdown work only on the times they are
 * given; Now is the one place that asks for the current time.
 */
#include "tournament/TournamentTime.h"

#include <chrono>
#include <cstdio>
#include <limits>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (civil calendar arithmetic).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives 2 / 5 + 0 = 0, and 1 April gives 155 / 5 + 0 =
    // 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 the days from 0000-03-01 to
    // 1970-01-01.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    // Division truncates toward zero, so negative days are shifted first: z = -1 gives -146097 /
    // 146097 = -1, the era before.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Does not check the length: the caller must know that at + n lies within the text, as ParseUtc
// does by requiring 20 characters.
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

int64_t FloorDiv(int64_t a, int64_t b) {
    // Rounds down for negative times too: -1 / 86400 gives -1, not 0, so the second before 1970
    // formats as 23:59:59 of the previous day.
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int64_t TournamentTime::Now() {
    if (NowProvider) return NowProvider();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string TournamentTime::FormatUtc(int64_t t) {
    const int64_t days = FloorDiv(t, DaySeconds);
    const int64_t secs = t - days * DaySeconds;
    int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(y), m, d,
                  static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                  static_cast<int>(secs % 60));
    return buf;
}

std::optional<int64_t> TournamentTime::ParseUtc(std::string_view s) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
        s[19] != 'Z')
        return std::nullopt;
    int y, mo, d, h, mi, se;
    if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, mo) || !Digits(s, 8, 2, d) || !Digits(s, 11, 2, h) ||
        !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se))
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || se > 59) return std::nullopt;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int monthDays = kDays[mo - 1] + (mo == 2 && leap ? 1 : 0);
    if (d > monthDays) return std::nullopt;
    return DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * DaySeconds + h * 3600 +
           mi * 60 + se;
}

TournamentTime::Roll TournamentTime::Advance(int64_t begin, int64_t now) {
    Roll r;
    if (now < begin) {
        r.begin = now;
        r.clockBack = true;
        return r;
    }
    r.begin = begin;
    r.span = now - begin;
    if (r.span > DaySeconds) {
        // A span of 200000 seconds is 2 whole days: the start moves on by 172800, while r.span
        // still reports 200000.
        const int64_t days = r.span / DaySeconds;
        r.begin = begin + days * DaySeconds;
        // The running number is an int key part; a clock decades ahead must not wrap it.
        r.days = days > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max() / 2
                                                            : static_cast<int>(days);
    }
    return r;
}

std::string TournamentTime::Countdown(int64_t span, bool startsIn) {
    if (span < 0) span = 0;
    const int64_t inDay = span % DaySeconds;
    // Each part is taken from its own maximum without borrowing: span 0 shows 23:59:59, span 3661
    // shows 22:58:58, and the last second of a day shows 00:00:00.
    const int h = 23 - static_cast<int>(inDay / 3600);
    const int m = 59 - static_cast<int>(inDay / 60 % 60);
    const int s = 59 - static_cast<int>(inDay % 60);
    char buf[64];
    std::snprintf(buf, sizeof buf, startsIn ? "Starts in  %02d:%02d:%02d" : "%02d:%02d:%02d", h, m, s);
    return buf;
}
