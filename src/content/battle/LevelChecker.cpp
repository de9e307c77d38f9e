/*
 * Checks level files without starting a battle and gathers what it finds as a list of faults. Run
 * picks the folder, prints the list and turns it into an exit status; CheckFolder finds the
 * numbered files and puts them through CheckFile in number order. A file the reader faults goes no
 * further; a readable one is baked into a mesh of its own, on which paths from the start spots to
 * the targets are tried. Faults travel back by value, and no state is kept between levels.
 */
#include "content/battle/LevelChecker.h"

#include <algorithm>
#include <ostream>

#include "content/battle/LevelNav.h"
#include "content/models/CastleModel.h"
#include "content/models/SiegeModels.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/storage/Assets.h"
#include "platform/storage/AtomicFile.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Rounds x and z to one decimal for messages, so 3.14 and -7.26 print as [3.1, -7.3]; the height
// is left out.
std::string At(const Vector3& p) {
    return Str("[", std::round(p.x * 10) / 10, ", ", std::round(p.z * 10) / 10, "]");
}

// Holds references to the caller's level, mesh and fault list, so it must not outlive the
// CheckNavigation call that makes it.
struct Walker {
    const LevelData& d;
    const std::string& file;
    NavMesh& nav;
    std::vector<LevelFault>& faults;

    void Add(std::string path, std::string message) {
        LevelFault f;
        f.file = file;
        f.path = std::move(path);
        f.message = std::move(message);
        faults.push_back(std::move(f));
    }

    // The mesh point a fighter stands on near `p`, within `reach`.
    bool OnMesh(const Vector3& p, float reach, Vector3& hit) const { return nav.SamplePosition(p, hit, reach); }
};

}  // namespace

std::vector<LevelFault> LevelChecker::CheckNavigation(const LevelData& d, const std::string& file) {
    std::vector<LevelFault> faults;
    NavMesh nav;
    Walker w{d, file, nav, faults};
    // Castles carve their first footprint at the start, as they will in the battle.
    if (!nav.Bake(LevelNav::Sources(d, true), LevelNav::Settings())) {
        // Without a mesh no later query could succeed, so this one fault stands for them all.
        w.Add("island.outline", "the navigation mesh does not bake: nothing on this island is walkable");
        return faults;
    }
    // Keeps the written position for the messages and the snapped mesh point for the path queries.
    struct Spot {
        std::string path;
        Vector3 at;
        Vector3 onMesh;
    };
    std::vector<Spot> starts;
    // A spot off the mesh is reported once and left out of `starts`; if kept, it would make the
    // targets look unreachable as well.
    auto start = [&](std::string path, const Vector3& p) {
        Vector3 hit;
        if (!w.OnMesh(p, 0.8f, hit))
            w.Add(path, Str("the start spot ", At(p), " is not on the navigation mesh (inside an obstacle?)"));
        else
            starts.push_back({std::move(path), p, hit});
    };
    start("hero.position", d.heroStart.position);
    for (size_t i = 0; i < d.rivals.size(); ++i) start(Str("rivals[", i, "].position"), d.rivals[i].start.position);

    // Start spots are dealt out at random: every one must reach everything.
    auto reachable = [&](std::string path, const Vector3& target, float reach, const char* what) {
        Vector3 goal;
        if (!w.OnMesh(target, reach, goal)) {
            w.Add(path, Str("no walkable ground within ", reach, " of the ", what, " at ", At(target)));
            return;
        }
        std::vector<Vector3> corners;
        // The first start that fails ends the check of this target, so a walled-in pile on a level
        // with six starts gives one fault, not six.
        for (const Spot& s : starts)
            if (!nav.CalculatePath(s.onMesh, goal, corners)) {
                w.Add(path, Str("the ", what, " at ", At(target), " cannot be reached from ", s.path, " ", At(s.at)));
                return;
            }
    };
    for (size_t i = 0; i < d.piles.size(); ++i)
        reachable(Str("piles[", i, "].position"), d.piles[i].pose.position, d.piles[i].radius, "pile");
    // Pouring needs the drop zone: a point inside it must be walkable.
    const float drop = CastleModel::DropRadius(1) - 0.3f;
    // The castle's own footprint is carved out of the mesh, so the search has to find ground
    // beside it that still lies within the drop zone.
    for (size_t i = 0; i < d.castles.size(); ++i)
        reachable(Str("castles[", i, "].position"), d.castles[i].pose.position, drop, "castle");
    for (size_t i = 0; i < d.balistas.size(); ++i)
        reachable(Str("ballistas[", i, "].position"), d.balistas[i].pose.position,
                  SiegeModels::kBallistaLoadRadius - 0.2f, "ballista");
    for (size_t i = 0; i < d.powerUps.spawnPoints.size(); ++i)
        reachable(Str("powerUps.spawnPoints[", i, "]"), d.powerUps.spawnPoints[i], 0.9f, "spawn point");
    return faults;
}

std::vector<LevelFault> LevelChecker::CheckFile(const fs::path& file, const std::string& displayName) {
    auto r = LevelFile::ReadFile(file, displayName);
    if (!r.ok()) return r.faults;
    auto faults = CheckNavigation(*r.data, displayName.empty() ? file.string() : displayName);
    // The text is read a second time only when there are faults to locate; if that read fails, the
    // faults go back as they are.
    if (!faults.empty())
        if (auto text = ReadFile(file)) LevelFile::Locate(*text, faults);
    return faults;
}

LevelChecker::Report LevelChecker::CheckFolder(const fs::path& dir) {
    Report report;
    std::vector<std::pair<int, fs::path>> files;
    std::error_code ec;
    // A folder that cannot be opened ends the loop at once without an error of its own; the
    // missing-file faults below then show it.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (name.rfind("LVL", 0) != 0 || p.extension() != ".json") continue;
        int n = LevelFile::FileNumberOf(name);
        // A name without a usable number gets the key 1 << 30, which sorts it last and lets the
        // checking loop skip it.
        files.emplace_back(n > 0 ? n : 1 << 30, p);
        if (n == 0) {
            LevelFault f;
            f.file = p.string();
            f.message = "is not named LVL<n>.json with a number n from 1 up; the game never loads it";
            report.faults.push_back(f);
        }
    }
    // Directory order is unspecified. Sorting on the number also puts LVL2 before LVL10, which
    // sorting on names would not.
    std::sort(files.begin(), files.end());
    for (int n = 1; n <= RequiredFiles; ++n)
        if (std::none_of(files.begin(), files.end(), [n](const auto& f) { return f.first == n; })) {
            LevelFault f;
            f.file = (dir / LevelFile::Address(n)).string() + ".json";
            f.message = Str("is missing: the game plays level files 1 to ", RequiredFiles);
            report.faults.push_back(f);
        }
    for (const auto& [n, path] : files) {
        if (n == 1 << 30) continue;
        // Counts only the files that are really checked. With LVL1 to LVL5 good and LVL6 missing,
        // Run reports 1 fault and "0 of 5 level files".
        ++report.files;
        auto faults = CheckFile(path, path.string());
        if (!faults.empty()) ++report.faultyFiles;
        report.faults.insert(report.faults.end(), faults.begin(), faults.end());
    }
    return report;
}

int LevelChecker::Run(const std::string& dir, std::ostream& out, std::ostream& err) {
    fs::path folder = dir.empty() ? Assets::Root() / LevelFile::Folder : fs::path(dir);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        err << "bricksiege: no level folder '" << folder.string() << "'\n";
        return 1;
    }
    Report r = CheckFolder(folder);
    for (const LevelFault& f : r.faults) out << f.ToString() << "\n";
    if (r.ok())
        out << r.files << " level files checked in " << folder.string() << ": all good\n";
    else
        out << r.faults.size() << (r.faults.size() == 1 ? " fault" : " faults") << " in " << folder.string() << " ("
            << r.faultyFiles << " of " << r.files << " level files)\n";
    return r.ok() ? 0 : 1;
}
