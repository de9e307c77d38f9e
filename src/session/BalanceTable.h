#pragma once
#include <string>
#include <vector>

#include "session/BattleSummary.h"

// The balance lab's figures for one level, from its battles' summaries.
class BalanceTable {
public:
    struct Row {
        int level = 0;
        int battles = 0;  // summaries that came back
        int failed = 0;   // workers that ended without one (stalled, crashed)
        double winRate = 0, lossRate = 0, timeUpRate = 0;  // of the battles that came back, 0..1
        double medianSeconds = 0, p90Seconds = 0;          // battle length, game seconds
        double bricksDeliveredMean = 0;
        double bricksDeliveredMedian = 0;
    };

    static Row Summarize(int level, const std::vector<BattleSummary>& battles, int failed);
    // The nearest-rank percentile (0 < p <= 100) of `values`; 0 for none.
    static double Percentile(std::vector<double> values, double p);
    // The rows as a fixed-width text table with a heading.
    static std::string Text(const std::vector<Row>& rows);
    // The rows as a JSON array.
    static std::string Json(const std::vector<Row>& rows);
};
