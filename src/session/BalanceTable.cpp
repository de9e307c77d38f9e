/*
 * Reduces one level's summaries to rates, percentiles and means, and renders finished rows as text
 * or JSON. Rates stay fractions in the row: the text form scales them to percent and rounds, while
 * the JSON form passes on the stored values. No state is kept between calls.
 */
#include "session/BalanceTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

// The values come in by copy because they are sorted here; the caller's order stays as it was.
double BalanceTable::Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // For the median of 5 values the rank is ceil(2.5) = 3, the middle one; of 4 it is 2, the
    // lower middle, with no averaging.
    const double rank = std::ceil(p / 100.0 * static_cast<double>(values.size()));
    // The clamp comes before the step to a zero-based index: a rank of 0 would otherwise wrap
    // around as an unsigned number.
    const size_t i = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(values.size()))) - 1;
    return values[i];
}

BalanceTable::Row BalanceTable::Summarize(int level, const std::vector<BattleSummary>& battles, int failed) {
    Row r;
    r.level = level;
    r.battles = static_cast<int>(battles.size());
    r.failed = failed;
    // Without battles the figures stay at zero and the divisions below are never reached; the
    // failure count is already set.
    if (battles.empty()) return r;
    int wins = 0, losses = 0, timeUps = 0;
    std::vector<double> seconds, delivered;
    seconds.reserve(battles.size());
    delivered.reserve(battles.size());
    double deliveredSum = 0;
    for (const BattleSummary& b : battles) {
        if (b.outcome == BattleSummary::OutcomeWin) ++wins;
        if (b.outcome == BattleSummary::OutcomeLoss) ++losses;
        if (b.outcome == BattleSummary::OutcomeTimeUp) ++timeUps;
        seconds.push_back(b.battleSeconds);
        const double d = b.hero[static_cast<size_t>(Stat::BrickDelivered)];
        delivered.push_back(d);
        deliveredSum += d;
    }
    // A double, so that 3 wins in 4 battles give 0.75 and not an integer 0.
    const double n = static_cast<double>(battles.size());
    r.winRate = wins / n;
    r.lossRate = losses / n;
    r.timeUpRate = timeUps / n;
    r.medianSeconds = Percentile(seconds, 50);
    r.p90Seconds = Percentile(seconds, 90);
    r.bricksDeliveredMean = deliveredSum / n;
    r.bricksDeliveredMedian = Percentile(delivered, 50);
    return r;
}

std::string BalanceTable::Text(const std::vector<Row>& rows) {
    std::string t = "level  battles  failed   win   loss  time-up  median s  p90 s  bricks delivered (mean / median)\n";
    char line[160];
    for (const Row& r : rows) {
        // The widths line up with the heading above, so change both together. snprintf cuts a line
        // that is too long instead of writing past the buffer.
        std::snprintf(line, sizeof line, "%5d  %7d  %6d  %3.0f%%  %4.0f%%  %6.0f%%  %8.1f  %5.1f  %8.1f / %.0f\n", r.level,
                      r.battles, r.failed, r.winRate * 100, r.lossRate * 100, r.timeUpRate * 100, r.medianSeconds,
                      r.p90Seconds, r.bricksDeliveredMean, r.bricksDeliveredMedian);
        t += line;
    }
    return t;
}

std::string BalanceTable::Json(const std::vector<Row>& rows) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Row& r : rows)
        list.push_back({{"level", r.level},
                        {"battles", r.battles},
                        {"failed", r.failed},
                        {"win_rate", r.winRate},
                        {"loss_rate", r.lossRate},
                        {"timeup_rate", r.timeUpRate},
                        {"median_seconds", r.medianSeconds},
                        {"p90_seconds", r.p90Seconds},
                        {"bricks_delivered_mean", r.bricksDeliveredMean},
                        {"bricks_delivered_median", r.bricksDeliveredMedian}});
    return list.dump();
}
