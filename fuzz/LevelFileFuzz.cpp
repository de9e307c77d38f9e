// Level files: any text in, a whole level within the caps or a list of faults, never half
// of one. The battle indexes castles and rivals by what the reader stored.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "battle/LevelFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelFile::ReadResult r = LevelFile::ReadText(text, "LVL1.json");
    if (!r.ok()) {
        fuzz::Check(!r.data && !r.faults.empty(), "a refused level has faults and no data");
        fuzz::Check(r.faults.size() <= LevelFile::MaxFaults + 1, "faults are capped");
        fuzz::Check(!r.Summary().empty(), "a refused level says why");
        return 0;
    }
    const LevelData& l = *r.data;
    fuzz::Check(l.rivals.size() <= size_t(LevelFile::MaxRivals), "rival cap");
    fuzz::Check(l.castles.size() <= size_t(LevelFile::MaxCastles), "castle cap");
    fuzz::Check(l.piles.size() <= size_t(LevelFile::MaxPiles), "pile cap");
    fuzz::Check(l.BrickCount() <= LevelFile::MaxBricks, "brick cap");
    fuzz::Check(l.heroCastle >= 0 && size_t(l.heroCastle) < l.castles.size(), "the hero's castle");
    for (const auto& rival : l.rivals)
        fuzz::Check(rival.homeCastle >= 0 && size_t(rival.homeCastle) < l.castles.size(), "a rival's castle");
    for (const auto& castle : l.castles)
        fuzz::Check(castle.rival < int(l.rivals.size()), "a castle's owner");
    return 0;
}
