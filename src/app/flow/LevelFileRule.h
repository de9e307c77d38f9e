#pragma once

// Which level file a level number plays: levels 1 to 6 their own files, then
// files 4, 5 and 6 in turn (7 -> 4, 9 -> 6, 10 -> 4).
class LevelFileRule {
public:
    static int FileNumber(int level) {
        if (level < 1) level = 1;  // a damaged record must still name a real file
        if (level <= 6) {
            int r = level % 6;
            return r == 0 ? 6 : r;
        }
        int r = level % 3;
        return r == 0 ? 6 : r + 3;
    }
};
