// Kills the game while it saves, again and again, and checks what each kill left behind.
// See README.md beside this file for the checks and the figures it prints.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/NrbfStream.h"
#include "data/PrefKeys.h"
#include "data/User.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Preferences.h"

// Each chain owns one data folder and runs the game in it over and over, ending each run with
// SIGKILL either through a preloaded shim or from here after a random delay. Calibrate must run
// first, because it sets how far both kinds of kill range. After each kill the chain reads the
// side log, then the save file, the preferences and the leftover files, and carries what the file
// held into the checks of the next start. Chains run on their own threads and hand their figures
// to main only once they are done. With a fault chosen, main takes the separate FaultCheck path
// and no chain runs.
extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Used literally, braces included: nothing here fills in the {0}, so this is the name looked for
// on disk.
const char* const kSaveName = "PlayerProgress_{0}.dat";

struct Settings {
    std::string game;
    std::string shim;
    fs::path work;
    // The total over all chains, not for each: main splits it, so 7 kills over 3 chains become 3,
    // 2 and 2.
    int kills = 100;
    int chains = 2;
    // Feeds only the random delays. The K of the counted kills follows from the kill's index, so
    // it is the same for every seed.
    uint64_t seed = 1;
    // Also scales the length of the runs that are meant to end by themselves: at 2, the final run
    // of a chain gets 40 * 2 = 80 frames.
    int saveEvery = 2;
    int kmax = 0;        // 0: from the calibration run
    int maxDelayMs = 0;  // 0: from the calibration run
    std::string fault;   // ENOSPC or EROFS: the full-disk and read-only checks instead
    bool breakSaves = false;  // the shim makes saves unsafe: the checks must catch it
    int level = 1;            // above 1: each folder starts as a returning player's at that level
    bool verbose = false;
};

// ------------------------------------------------------------------ running the game

struct Run {
    // Stays -1 when the game could not be started; Wait and the callers test for that.
    pid_t pid = -1;
};

// Runs that are to be killed are given 1000000000 frames, so that the kill and not the frame count
// ends them. The other runs get a small count and must exit by themselves.
std::vector<std::string> GameArgs(const Settings& s, const fs::path& data, const fs::path& sideLog,
                                  long long frames) {
    return {s.game,     "--headless",     "--data-dir", data.string(),          "--save-every",
            std::to_string(s.saveEvery), "--save-log", sideLog.string(), "--frames",
            std::to_string(frames)};
}

// Starts the game without waiting for it. The child gets this process's environment less the
// variables that would interfere, plus extraEnv, and its stdout and stderr both go to outFile,
// which is emptied first.
Run Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
          const fs::path& outFile) {
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        // Inherited shim settings are dropped so that a run without extraEnv really is an ordinary
        // one. The SDL drivers are dropped because the dummy ones are already in the list and a
        // name should not appear twice.
        if (v.rfind("LD_PRELOAD=", 0) == 0 || v.rfind("BS_SHIM_", 0) == 0 ||
            v.rfind("SDL_AUDIODRIVER=", 0) == 0 || v.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
            v.rfind("DISPLAY=", 0) == 0)
            continue;
        env.emplace_back(v);
    }
    for (const auto& e : extraEnv) env.push_back(e);
    // A game built with AddressSanitizer wants its runtime first in the list of libraries;
    // the shim, preloaded, comes before it and only wraps calls, so that check is waived.
    bool preloads = false;
    for (const auto& e : extraEnv) preloads |= e.rfind("LD_PRELOAD=", 0) == 0;
    if (preloads) {
        // Options already set in the caller's environment are kept and extended with a colon; a
        // second ASAN_OPTIONS entry could leave one of the two unread.
        auto asan = std::find_if(env.begin(), env.end(), [](const std::string& e) { return e.rfind("ASAN_OPTIONS=", 0) == 0; });
        if (asan == env.end())
            env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
        else
            *asan += ":verify_asan_link_order=0";
    }
    // These hold bare pointers into args and env, so they are filled only after the last change to
    // env: a later push_back could move the strings and leave the pointers dangling.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of both arrays by a null pointer.
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the opening of stdout, since the actions run in order and this one copies
    // whatever stdout is by then.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    Run r;
    // posix_spawn returns an error number rather than -1 and does not search PATH; main has
    // already made the game's path absolute.
    if (posix_spawn(&r.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) r.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

// The wait status, or nothing when the run was still going after `limit` (it is killed then).
std::optional<int> Wait(pid_t pid, std::chrono::milliseconds limit) {
    // waitpid(-1) would wait for any child and could take the exit status of another chain's game.
    if (pid < 0) return std::nullopt;
    auto until = Clock::now() + limit;
    for (;;) {
        int status = 0;
        // Asks only for this pid and does not block, so several chains can wait side by side and
        // the time limit can be kept.
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) return status;
        if (got < 0) return std::nullopt;
        if (Clock::now() > until) {
            kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise stay behind as a zombie. Its status
            // is dropped, because the caller is told of a timeout instead.
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

// Takes a raw wait status, not an exit code: a game that returned 3 gives "exited with 3", one
// ended by a signal gives the signal's name.
std::string Describe(int status) {
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("died of ") + strsignal(WTERMSIG(status));
    return "ended oddly";
}

// An empty status, from a run that never started or had to be stopped at its limit, counts as not
// ending well.
bool EndedWell(const std::optional<int>& status) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// The last lines of a run's output, indented for a report. A file that cannot be opened gives an
// empty string.
std::string Tail(const fs::path& file, size_t lines = 12) {
    std::ifstream in(file);
    std::vector<std::string> all;
    for (std::string l; std::getline(in, l);) all.push_back(l);
    std::string out;
    // The test comes before the subtraction because the sizes are unsigned: 20 lines with a limit
    // of 12 start at index 8, while 5 lines start at 0 instead of wrapping round.
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
        out += "    | " + all[i] + "\n";
    return out;
}

// A missing file reads as an empty string. FaultCheck relies on this for a log file that may not
// exist yet.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// ------------------------------------------------------------------ what a kill left

// The save file: absent, a record (its JSON as the game writes it), or damaged.
struct SaveState {
    bool present = false;
    // Counts as the file's content only while error is empty.
    std::string json;
    std::string error;  // set when present but not a whole record
};

// Peels the file layer by layer: bytes, the stream around the string, the JSON, the record. The
// first layer that fails sets error, which tells a reader how deep the damage goes.
SaveState ReadSave(const fs::path& data) {
    SaveState s;
    std::error_code ec;
    fs::path file = data / kSaveName;
    // Absence is not an error at this level. Whether the file may be missing depends on the
    // chain's history, so the caller decides.
    if (!fs::exists(file, ec)) return s;
    s.present = true;
    auto bytes = platform::ReadFile(file);
    if (!bytes) {
        s.error = bytes.error();
        return s;
    }
    auto text = NrbfStream::ReadStringRoot(*bytes);
    if (!text) {
        s.error = "not a whole stream: " + text.error();
        return s;
    }
    auto user = User::FromJson(*text);
    if (!user) {
        s.error = "not a whole record: " + user.error();
        return s;
    }
    s.json = user->ToJson();
    // The record is written out again and must come out the same, character for character. Every
    // later check compares records as plain strings with the side log, so two spellings of one
    // record would count as different.
    if (s.json != *text) s.error = "the record is not in the game's own form: " + *text;
    return s;
}

struct PrefsState {
    bool present = false;
    std::string integrity;  // "ok" when sound
    // -1 means that no value was found: no store, no table or no such key.
    int userContent = -1, newUI = -1;
};

// Checked on a copy, opened as the next start would open it (a hot journal is rolled back).
PrefsState ReadPrefs(const fs::path& data, const fs::path& scratch) {
    PrefsState p;
    std::error_code ec;
    if (!fs::exists(data / "prefs.sqlite", ec)) return p;
    p.present = true;
    // The old copy goes first. A journal left from the previous kill beside the new database would
    // make SQLite recover the wrong contents.
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch, ec);
    // The side files are copied under their own names because SQLite finds them by the database's
    // name. Without them the copy would lack the means to undo or complete an interrupted
    // transaction.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        fs::path from = data / (std::string("prefs.sqlite") + suffix);
        if (fs::exists(from, ec)) fs::copy_file(from, scratch / from.filename(), ec);
    }
    sqlite3* db = nullptr;
    // Writable, since rolling back a journal changes the database file, but without the create
    // flag, so a copy that failed is reported and not replaced by a new empty store.
    if (sqlite3_open_v2((scratch / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        p.integrity = std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : "?");
        // A failed open usually still hands back a handle, which has to be closed; closing a null
        // one does nothing.
        sqlite3_close(db);
        return p;
    }
    // Runs a query and puts the first column of its first row in `out`. Returns whether there was
    // a row; without one, `out` holds SQLite's error text, or is empty when the query simply
    // matched nothing.
    auto one = [&](const char* sql, std::string& out) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            out = sqlite3_errmsg(db);
            return false;
        }
        bool row = sqlite3_step(st) == SQLITE_ROW;
        out.clear();
        if (row) {
            // SQLite owns this text and frees it with the statement, so it is copied into `out`
            // before the finalize below. A NULL column leaves `out` empty.
            auto t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (t) out = t;
        } else if (sqlite3_errcode(db) != SQLITE_DONE && sqlite3_errcode(db) != SQLITE_OK) {
            out = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
        return row;
    };
    // A sound database answers with the single row "ok"; otherwise the first problem found becomes
    // the integrity text. The fallback keeps a query with neither row nor error from leaving that
    // text empty.
    if (!one("PRAGMA integrity_check", p.integrity) && p.integrity.empty()) p.integrity = "no answer";
    std::string v;
    // A store killed before its table was made holds no markers yet.
    if (one("SELECT value FROM prefs WHERE key = 'UserContent'", v)) p.userContent = std::atoi(v.c_str());
    if (one("SELECT value FROM prefs WHERE key = 'NewUI'", v)) p.newUI = std::atoi(v.c_str());
    sqlite3_close(db);
    return p;
}

struct Leftovers {
    // The key is the number in the file's name, which Check compares with the pid of the run just
    // killed.
    std::map<long long, int> tempsByPid;  // temporary files of atomic writes, by writer
    std::vector<std::string> keptAside;   // files a start found unreadable and moved
};

// Looks at the top level of the folder only. A folder that cannot be opened gives an empty result,
// as the iterator then starts at its end.
Leftovers Scan(const fs::path& data) {
    Leftovers l;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(data, ec)) {
        std::string name = e.path().filename().string();
        auto tag = name.rfind(".tmp-");
        // A temporary file has both a leading dot and a ".tmp-" tag. The 5 below skips the tag and
        // atoll stops at the first character that is no digit, so ".x.tmp-4711" counts for pid
        // 4711.
        if (name.size() > 1 && name[0] == '.' && tag != std::string::npos) {
            ++l.tempsByPid[std::atoll(name.c_str() + tag + 5)];
            continue;
        }
        if (name.find(".unreadable-") != std::string::npos || name.find(".corrupt-") != std::string::npos)
            l.keptAside.push_back(name);
    }
    return l;
}

// ------------------------------------------------------------------ the side log

// What the game said it did (--save-log), read as it grows. `window` holds the records the
// save file may hold now: the last one known to be there and every one asked for after it.
struct SideLog {
    fs::path file;
    // The first byte not yet consumed. It lives on from run to run, so each Read sees only what
    // was added since the one before.
    size_t offset = 0;
    std::vector<std::string> window;
    // This flag and the next cover the whole chain, not the latest run: once set, they stay set.
    bool anyLoaded = false;
    bool anyLanded = false;
    int saves = 0;
    // The largest the window ever grew, which is how many records were in doubt at once.
    size_t maxWindow = 0;

    // What one call of Read found. Check reads once for each kill, so there it describes the run
    // that was just killed.
    struct News {
        bool loaded = false;
        std::string firstLoaded;
        std::string fault;
    };

    // Replays the new lines over the window: "loaded" resets it to one record, "saving" appends
    // one, "landed" drops those before the record that landed. With A, B, C in the window, "landed
    // B" leaves B and C, since C may still reach the file.
    News Read() {
        News n;
        std::ifstream in(file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset));
        std::string line;
        while (std::getline(in, line)) {
            // The offset is not moved past such a line, so the next Read starts at its beginning
            // again.
            if (in.eof()) break;  // a line without its end is not there yet
            offset += line.size() + 1;
            auto sp = line.find(' ');
            std::string what = line.substr(0, sp), json = sp == std::string::npos ? "" : line.substr(sp + 1);
            if (what == "loaded") {
                // Only the first load of a batch is kept, because that is the one that shows what
                // the start found on disk.
                if (!n.loaded) n.firstLoaded = json;
                n.loaded = anyLoaded = true;
                window = {json};
            } else if (what == "saving") {
                ++saves;
                window.push_back(json);
            } else if (what == "landed") {
                anyLanded = true;
                // Searches from the oldest. If the same record was asked for twice, the earlier
                // match is taken and more of the window stays, so a record that is still possible
                // is never ruled out.
                auto it = std::find(window.begin(), window.end(), json);
                if (it == window.end())
                    n.fault = "landed a record that was never asked for: " + json;
                else
                    window.erase(window.begin(), it);
            } else if (n.fault.empty()) {
                // Only the first unknown line is reported, and only while no other fault has been
                // noted.
                n.fault = "unknown line in the side log: " + line;
            }
            maxWindow = std::max(maxWindow, window.size());
        }
        return n;
    }
};

// ------------------------------------------------------------------ one chain of kills

struct Figures {
    // Each kill that came about as planned is counted once in kills and once in either byCall or
    // byTime.
    int kills = 0, byCall = 0, byTime = 0;
    // A kill that passes the save file check adds to exactly one of these four.
    int fileNewest = 0, filePrevious = 0, fileOlder = 0, fileAbsent = 0;
    int killedInStart = 0;  // before the run had loaded the record
    int tempsLeft = 0;
    int saves = 0;
    size_t maxWindow = 0;
    std::map<std::string, int> killedAfter;  // kind of the K-th call
    // Each entry is a full report, ready to print. A chain stops at its first one, so there is at
    // most one per chain.
    std::vector<std::string> failures;

    // Everything is summed except maxWindow: the windows of two chains are separate, so their
    // sizes are compared and not added.
    void Add(const Figures& o) {
        kills += o.kills, byCall += o.byCall, byTime += o.byTime;
        fileNewest += o.fileNewest, filePrevious += o.filePrevious, fileOlder += o.fileOlder;
        fileAbsent += o.fileAbsent, killedInStart += o.killedInStart;
        tempsLeft += o.tempsLeft, saves += o.saves;
        maxWindow = std::max(maxWindow, o.maxWindow);
        for (auto& [k, v] : o.killedAfter) killedAfter[k] += v;
        failures.insert(failures.end(), o.failures.begin(), o.failures.end());
    }
};

// The defaults are only placeholders: Calibrate sets both limits whenever it succeeds, and main
// stops when it does not.
struct Calibration {
    int kmax = 60;
    int delayMs = 150;
    int startCalls = 0, callsPerSave = 0;
    std::map<std::string, int> kinds;
};

// Built once on first use. Chains call this from several threads, which is fine because C++
// guarantees that a local static is initialised only once.
const std::string& DefaultJson() {
    static const std::string j = User{}.ToJson();
    return j;
}

// The folder of a player who has played before, made with the game's own store and
// writer: both markers set, a default record but at `level` (from level 3 the game opens
// in the menu world rather than in a battle). Returns the record's JSON.
std::string SeedFolder(const fs::path& data, int level) {
    std::error_code ec;
    fs::create_directories(data, ec);
    {
        platform::Preferences prefs(data / "prefs.sqlite");
        // Both markers have to be there. Check demands the value 1 for each from the first kill on
        // when a folder was seeded.
        prefs.SetInt(PrefKeys::UserContent, 1);
        prefs.SetInt(PrefKeys::NewUI, 1);
    }
    User u;
    u.Progress.SetLevel(level);
    platform::WriteFileAtomic(data / kSaveName, NrbfStream::WriteStringRoot(u.ToJson()));
    // The same text that ReadSave should get back from the file, so the caller can compare with it
    // directly.
    return u.ToJson();
}

// "fsync save temp", "pwrite prefs.sqlite-journal": a trace line's call and file.
std::string CallKind(const std::string& traceLine) {
    // A line has a number, the call and a path: "17 fsync /w/data/.x.tmp-99" becomes "fsync save
    // temp".
    std::istringstream ls(traceLine);
    std::string n, call, path;
    ls >> n >> call >> path;
    std::string file = fs::path(path).filename().string();
    // The name of a temporary file holds its writer's pid. Without this common label each run
    // would add kinds of its own and the counts would never gather.
    if (file.find(".tmp-") != std::string::npos) file = "save temp";
    if (file.empty()) file = "?";
    return call + " " + file;
}

// One data folder and its history. The folder is never reset between kills, so each run starts
// from the damage of the one before, and the fields carry over what the next check needs to know.
class Chain {
public:
    // The settings and the calibration are held by reference and must outlive the chain; main
    // joins its threads before either goes away. The index goes into the random seed, giving seed
    // 1 the values 1000003 and 1000004 for chains 0 and 1, so their delays differ.
    Chain(const Settings& s, const Calibration& cal, int index, int kills)
        : s_(s), cal_(cal), index_(index), kills_(kills), rng_(s.seed * 1000003u + static_cast<unsigned>(index)) {
        dir_ = s.work / ("chain" + std::to_string(index));
        data_ = dir_ / "data";
        side_.file = dir_ / "save.log";
        std::error_code ec;
        // Clears what an earlier session left. The side log has to go too, since reading starts at
        // offset 0 with an empty window.
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_, ec);
        if (s.level > 1) SeedReturningPlayer();
    }

    // Stops at the first failure, because the checks after it would build on a state that is
    // already wrong. The final run is made only when every kill passed.
    Figures Go() {
        for (int i = 0; i < kills_ && f_.failures.empty(); ++i) Kill(i);
        if (f_.failures.empty()) Finish();
        f_.saves = side_.saves;
        f_.maxWindow = side_.maxWindow;
        return f_;
    }

private:
    // Sets the history as if a run had already saved here: the very first start is checked against
    // the seeded record, and a missing file or marker is a failure from the first kill on.
    void SeedReturningPlayer() {
        expectedLoad_ = SeedFolder(data_, s_.level);
        sawFile_ = true;
        seeded_ = true;
    }

    // Writes the report and copies the whole chain folder aside. Since Go stops after a failure,
    // this is the last thing a chain does to its data.
    void Fail(int i, const std::string& what, const fs::path& outFile) {
        std::ostringstream os;
        os << "chain " << index_ << ", kill " << i << " (" << how_ << "): " << what << "\n";
        os << "    the kills before it:";
        for (const auto& h : history_) os << " " << h << ";";
        os << "\n" << Tail(outFile);
        // The folder as the kill left it, for a look afterwards.
        fs::path keep = s_.work / ("failed-chain" + std::to_string(index_));
        std::error_code ec;
        // A copy from an earlier session would mix with the new one, so it is removed first.
        fs::remove_all(keep, ec);
        fs::copy(dir_, keep, fs::copy_options::recursive, ec);
        os << "    the folder was kept as " << keep.string() << " (as the run found it: before/)\n";
        f_.failures.push_back(os.str());
    }

    // One round: keep a copy of the folder, start the game, have it killed, make sure the kill is
    // what ended it, then check what is left. Any return through Fail ends the chain.
    void Kill(int i) {
        const fs::path outFile = dir_ / "run.out";
        // The folder as this run found it, kept until the next run (for a look after a failure).
        {
            std::error_code ec;
            fs::remove_all(dir_ / "before", ec);
            if (fs::exists(data_, ec)) fs::copy(data_, dir_ / "before", fs::copy_options::recursive, ec);
        }
        std::vector<std::string> env;
        // Every other kill comes right after the K-th file-changing call, K walking 1, 2,
        // 3 ... over a start and several saves; the others at a random moment.
        const bool byCall = i % 2 == 0;
        std::error_code ec;
        if (byCall) {
            // Kills 0, 2 and 4 get K = 1, 2 and 3. With kmax 60, kill 120 starts again at 1.
            const int k = 1 + (i / 2) % cal_.kmax;
            // The shim is limited to the data folder, so writes elsewhere, such as the side log
            // beside it, do not shift the count.
            env = {"LD_PRELOAD=" + s_.shim, "BS_SHIM_PATH=" + data_.string(),
                   "BS_SHIM_KILL_AFTER=" + std::to_string(k), "BS_SHIM_TRACE=" + (dir_ / "trace").string()};
            // Only the counted kills load the shim, so the kills at a random moment still run with
            // the game's ordinary saves.
            if (s_.breakSaves) env.push_back("BS_SHIM_BREAK=inplace");
            // The last line of the trace is read below as the call the run died after, so no line
            // of an earlier run may remain.
            fs::remove(dir_ / "trace", ec);
            how_ = "after call " + std::to_string(k);
        }
        Run run = Spawn(GameArgs(s_, data_, side_.file, 1000000000), env, outFile);
        if (run.pid < 0) return Fail(i, "cannot start the game", outFile);
        if (!byCall) {
            // Both ends are included, so a delay of 0 can kill the game before it has done
            // anything.
            int ms = std::uniform_int_distribution<int>(0, cal_.delayMs)(rng_);
            how_ = "after " + std::to_string(ms) + " ms";
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            // SIGKILL cannot be caught, so the game gets no chance to tidy up or finish a write.
            kill(run.pid, SIGKILL);
        }
        // For a counted kill the shim does the killing and this only waits for it. A K that is
        // never reached shows up here as a timeout.
        auto status = Wait(run.pid, std::chrono::seconds(30));
        if (!status) return Fail(i, "the game was still running after 30 s", outFile);
        // Any other end is a failure, even a clean exit: a game that crashed or left by itself did
        // not test an interrupted save.
        if (!(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL))
            return Fail(i, "the game " + Describe(*status) + " instead of being killed", outFile);
        ++f_.kills;
        ++(byCall ? f_.byCall : f_.byTime);
        if (byCall) {
            std::ifstream trace(dir_ / "trace");
            std::string line, last;
            while (std::getline(trace, line)) last = line;
            f_.killedAfter[CallKind(last)]++;
        }
        Check(i, run.pid, outFile);
        // Added after the check, so a report lists only the kills before the one that failed.
        history_.push_back(how_);
        if (history_.size() > 8) history_.erase(history_.begin());
    }

    // The side log comes first, because it brings the window up to date before the file is
    // compared with it. The first check that fails ends the method, and the state for the next
    // start is then left as it was.
    void Check(int i, pid_t pid, const fs::path& outFile) {
        SideLog::News news = side_.Read();
        if (!news.fault.empty()) return Fail(i, news.fault, outFile);
        // No "loaded" line from this run means it died in its start, which also relaxes the check
        // for old temporary files below.
        if (!news.loaded) ++f_.killedInStart;
        // The start must have loaded what the last kill left.
        if (news.loaded && expectedLoad_ && news.firstLoaded != *expectedLoad_)
            return Fail(i, "the start loaded " + news.firstLoaded + "\n    but the file held " + *expectedLoad_,
                        outFile);

        SaveState save = ReadSave(data_);
        if (!save.error.empty()) return Fail(i, "the save file is damaged: " + save.error, outFile);
        if (!save.present) {
            // Only a first start killed before its default record landed has no file (the
            // record it started from may have been in memory only).
            if (side_.anyLanded || sawFile_) return Fail(i, "the save file is gone", outFile);
            // Accepted only while no save has landed and no earlier check saw a file.
            ++f_.fileAbsent;
        } else if (!side_.anyLoaded) {
            sawFile_ = true;
            // As long as no run has got as far as loading, the file can only hold what was there
            // at the outset: the seeded record, or the default one written by a first start.
            const std::string& before = seeded_ ? *expectedLoad_ : DefaultJson();
            if (save.json != before)
                return Fail(i, "before any record was loaded the file holds " + save.json, outFile);
            ++f_.fileNewest;
        } else {
            sawFile_ = true;
            auto& w = side_.window;
            // Searched from the newest back, so a record that was asked for more than once counts
            // as its latest copy. With A, B, C in the window and B in the file, the distance is 1
            // and filePrevious goes up.
            auto it = std::find(w.rbegin(), w.rend(), save.json);
            if (it == w.rend())
                return Fail(i,
                            "the save file holds " + save.json + "\n    which is none of the " +
                                std::to_string(w.size()) + " records it may hold (the newest is " +
                                (w.empty() ? std::string("none") : w.back()) + ")",
                            outFile);
            const auto back = it - w.rbegin();
            ++(back == 0 ? f_.fileNewest : back == 1 ? f_.filePrevious : f_.fileOlder);
            // The run is dead: nothing it asked for lands any more, the file holds this one.
            w = {save.json};
        }
        // With no file, the next start is expected to begin from a default record.
        expectedLoad_ = save.present ? save.json : DefaultJson();

        PrefsState prefs = ReadPrefs(data_, dir_ / "prefs-copy");
        // A missing store passes here, since a first start may die before making one. The marker
        // check below still catches a loss later, because absent markers read as -1.
        if (prefs.present && prefs.integrity != "ok")
            return Fail(i, "the preferences fail their integrity check: " + prefs.integrity, outFile);
        // Before any record was loaded in an unseeded folder, the markers may not be written yet,
        // so they are demanded only from the first load on.
        if ((side_.anyLoaded || seeded_) && (prefs.userContent != 1 || prefs.newUI != 1))
            return Fail(i,
                        "the markers of the save were lost (UserContent " + std::to_string(prefs.userContent) +
                            ", NewUI " + std::to_string(prefs.newUI) + "): the next start would reset the player",
                        outFile);

        Leftovers left = Scan(data_);
        if (!left.keptAside.empty())
            return Fail(i, "a start found a file unreadable and moved it aside: " + left.keptAside.front(),
                        outFile);
        // A file of the run just killed is the normal trace of an interrupted write and is only
        // counted. One from an earlier run is a failure if this run had loaded, and is passed over
        // if it died in its start, as the clearing may not have happened yet.
        for (auto& [writer, count] : left.tempsByPid) {
            if (writer == pid) {
                f_.tempsLeft += count;
            } else if (news.loaded) {
                // A run that got as far as its first frame had cleared what earlier kills left.
                return Fail(i,
                            "a temporary file of an earlier run (pid " + std::to_string(writer) +
                                ") was not cleared by the start",
                            outFile);
            }
        }
        if (s_.verbose)
            std::cerr << "chain " << index_ << " kill " << i << " " << how_ << ": ok"
                      << (news.loaded ? "" : " (in start-up)") << "\n";
    }

    // One ordinary run at the end: it must start from what the last kill left, clear every
    // leftover and end well with its last save in the file.
    void Finish() {
        const fs::path outFile = dir_ / "final.out";
        how_ = "final run";
        // No extra environment, so no shim: this run sees the disk as a player's would. Its length
        // grows with the save interval.
        Run run = Spawn(GameArgs(s_, data_, side_.file, 40LL * s_.saveEvery), {}, outFile);
        auto status = Wait(run.pid, std::chrono::seconds(60));
        if (!EndedWell(status))
            return Fail(f_.kills, "the final run " + (status ? Describe(*status) : std::string("did not end")),
                        outFile);
        SideLog::News news = side_.Read();
        if (!news.fault.empty()) return Fail(f_.kills, news.fault, outFile);
        // Stricter than after a kill: here a missing "loaded" line is itself a failure, as the run
        // had time to finish its start.
        if (!news.loaded || (expectedLoad_ && news.firstLoaded != *expectedLoad_))
            return Fail(f_.kills, "the final run did not load what the last kill left", outFile);
        SaveState save = ReadSave(data_);
        // Only the last record asked for will do. After a normal end no save may still be on its
        // way, so an older record from the window is not accepted.
        if (!save.present || !save.error.empty() || side_.window.empty() || save.json != side_.window.back())
            return Fail(f_.kills, "after the final run the file does not hold its last save", outFile);
        Leftovers left = Scan(data_);
        // Temporary files of this run count too, unlike after a kill, because nothing interrupted
        // it.
        if (!left.tempsByPid.empty() || !left.keptAside.empty())
            return Fail(f_.kills, "files of interrupted writes are left after the final run", outFile);
        PrefsState prefs = ReadPrefs(data_, dir_ / "prefs-copy");
        if (prefs.integrity != "ok" || prefs.userContent != 1 || prefs.newUI != 1)
            return Fail(f_.kills, "the preferences are not sound after the final run", outFile);
    }

    const Settings& s_;
    const Calibration& cal_;
    int index_;
    int kills_;
    // Used only for the delays of the kills at a random moment.
    std::mt19937_64 rng_;
    fs::path dir_, data_;
    // Kept for the life of the chain, since its offset and window run on across all the starts.
    SideLog side_;
    Figures f_;
    // How the current run is ended, as text for the reports and the verbose output.
    std::string how_;
    std::vector<std::string> history_;  // how the last few runs were killed
    // The record the next start must load. Empty until the first kill has been checked, unless the
    // folder was seeded, and the comparison is skipped while it is empty.
    std::optional<std::string> expectedLoad_;
    // Once a check has seen the save file, its absence is a failure for the rest of the chain.
    bool sawFile_ = false;
    // The folder began as a returning player's, so its record and markers are demanded before any
    // run has loaded.
    bool seeded_ = false;
};

// Two runs with the call counter on, each stopped once ten saves have landed: how many
// file-changing calls a start and a save make (the range K walks), and how long a start
// and a few saves take (the range of the random kills).
bool Calibrate(const Settings& s, Calibration& cal) {
    fs::path dir = s.work / "calibrate";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const int saves = 10;
    double fiveSaves = 0;
    if (s.level > 1) SeedFolder(dir / "data", s.level);
    // The first pass only prepares the folder. Its trace and log are thrown away, and the second
    // pass gives the figures.
    for (int pass = 0; pass < 2; ++pass) {
        fs::remove(dir / "trace", ec);
        fs::remove(dir / "save.log", ec);
        auto started = Clock::now();
        Run run = Spawn(GameArgs(s, dir / "data", dir / "save.log", 1000000000),
                        {"LD_PRELOAD=" + s.shim, "BS_SHIM_PATH=" + (dir / "data").string(),
                         "BS_SHIM_TRACE=" + (dir / "trace").string()},
                        dir / "run.out");
        if (run.pid < 0) {
            std::cerr << "crashtest: cannot start " << s.game << "\n";
            return false;
        }
        int landed = 0;
        while (landed < saves && Clock::now() - started < std::chrono::seconds(30)) {
            int status = 0;
            // A run that ends by itself here has failed, since it was given far more frames than
            // it needs. The call has also collected it, so there is nothing left to kill.
            if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
                std::cerr << "crashtest: the calibration run " << Describe(status) << "\n" << Tail(dir / "run.out");
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::ifstream side(dir / "save.log");
            // The log is read from the start at each turn, so the count begins again at 0 instead
            // of adding to the last one.
            landed = 0;
            for (std::string line; std::getline(side, line);) landed += line.rfind("landed ", 0) == 0;
            // Taken once, in the second pass: fiveSaves stays 0 until then and so marks that the
            // time is still wanted. It runs from the spawn, so the start itself is part of it.
            if (landed >= 5 && fiveSaves == 0 && pass == 1)
                fiveSaves = std::chrono::duration<double>(Clock::now() - started).count();
        }
        kill(run.pid, SIGKILL);
        waitpid(run.pid, nullptr, 0);
        // The loop also ends after 30 s. Too few saves would give a K range that is too short, so
        // the calibration is refused.
        if (landed < saves) {
            std::cerr << "crashtest: the calibration run saved " << landed << " records in 30 s\n"
                      << Tail(dir / "run.out");
            return false;
        }
    }
    // The second pass starts like every later start: from a data folder already made.
    std::ifstream trace(dir / "trace");
    int calls = 0, firstSave = -1, saveCalls = 0;
    for (std::string line; std::getline(trace, line); ++calls) {
        std::string kind = CallKind(line);
        // The position of the first call on a temporary file, counted from 0, equals the number of
        // calls made before it, which is what startCalls reports.
        if (kind.find("save temp") != std::string::npos && firstSave < 0) firstSave = calls;
        if (kind.find("PlayerProgress") != std::string::npos || kind.find("save temp") != std::string::npos)
            ++saveCalls;
        cal.kinds[kind]++;
    }
    if (calls == 0 || firstSave < 0) {
        std::cerr << "crashtest: the calibration run made no save through the atomic write (is the shim "
                     "loaded?)\n";
        return false;
    }
    cal.startCalls = firstSave;
    // A rounded-down average for the printed summary: 87 calls over 10 saves give 8. The kills do
    // not depend on it.
    cal.callsPerSave = saveCalls / saves;
    // By default K walks every call of the second pass, which takes it through the start and all
    // ten saves.
    cal.kmax = s.kmax > 0 ? s.kmax : calls;
    // The floor of 20 ms keeps a fast machine from bunching the random kills: a measured 0.012 s
    // gives 20, while 0.18 s gives 180.
    cal.delayMs = s.maxDelayMs > 0 ? s.maxDelayMs : std::max(20, static_cast<int>(fiveSaves * 1000));
    return true;
}

// ------------------------------------------------------------------ full and read-only disks

// An ordinary run leaves a record; then a run on a disk that refuses writes must keep it
// whole, say why it cannot save and end normally; the next start finds the record again.
int FaultCheck(const Settings& s) {
    fs::path dir = s.work / ("fault-" + s.fault);
    fs::path data = dir / "data";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    // Problems are gathered rather than returned at once, so one run reports everything that went
    // wrong.
    std::vector<std::string> problems;
    // Runs the game to its end in the same folder and with the same side log each time; `what`
    // only names the output file.
    auto run = [&](const char* what, const std::vector<std::string>& env, int frames) {
        Run r = Spawn(GameArgs(s, data, dir / "save.log", frames), env, dir / (std::string(what) + ".out"));
        return Wait(r.pid, std::chrono::seconds(60));
    };

    if (s.level > 1) SeedFolder(data, s.level);
    auto before = run("before", {}, 20 * s.saveEvery);
    SaveState kept = ReadSave(data);
    // Without a whole record to begin with, the later checks would have nothing to compare with,
    // so this ends the test.
    if (!EndedWell(before) || !kept.present || !kept.error.empty()) {
        std::cerr << "crashtest: the run before the fault did not leave a record\n" << Tail(dir / "before.out");
        return 1;
    }
    // The log file may already have lines from the ordinary run, so its size is noted and only
    // text beyond it counts.
    const size_t logBefore = ReadAll(data / "bricksiege.log").size();

    // The system's own wording for these two errors, which the game's message has to contain.
    const std::string reason = s.fault == "ENOSPC" ? "No space left on device" : "Read-only file system";
    const std::string saveFailed = "Cannot save the player record";
    auto faulty = run("fault", {"LD_PRELOAD=" + s.shim, "BS_SHIM_PATH=" + data.string(), "BS_SHIM_FAIL=" + s.fault},
                      10000);  // long enough for a save or more to be refused
    if (!EndedWell(faulty))
        problems.push_back("the run on the faulty disk " + (faulty ? Describe(*faulty) : std::string("hung")) +
                           " (a headless run should end with 0)");
    SaveState after = ReadSave(data);
    if (!after.present || !after.error.empty() || after.json != kept.json)
        problems.push_back("the save file did not stay whole: " +
                           (after.present ? after.error + " " + after.json : std::string("it is gone")));
    // Holds stdout and stderr together, so the message is found whichever of them the game used.
    const std::string out = ReadAll(dir / "fault.out");
    std::string said;
    int refused = 0;
    {
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.find(saveFailed) != std::string::npos) {
                if (said.empty()) said = line;
                ++refused;
            }
    }
    // When no save was refused `said` is empty, the reason is not found in it and the problem is
    // raised as well.
    if (said.find(reason) == std::string::npos)
        problems.push_back("no clear line says why the record could not be saved (\"" + saveFailed + " ...: " +
                           reason + "\")");
    const std::string logAfter = ReadAll(data / "bricksiege.log");
    // Reported but not counted as a problem: the log file is in the data folder too, where writes
    // are being refused, so the line may have reached only the console.
    const bool inLogFile =
        logAfter.size() > logBefore && logAfter.find(saveFailed, logBefore) != std::string::npos;
    Leftovers left = Scan(data);
    if (!left.tempsByPid.empty()) problems.push_back("temporary files were left behind");
    if (!left.keptAside.empty()) problems.push_back("a file was moved aside: " + left.keptAside.front());
    PrefsState prefs = ReadPrefs(data, dir / "prefs-copy");
    if (prefs.integrity != "ok") problems.push_back("the preferences fail their integrity check: " + prefs.integrity);

    // Run without the shim, so the disk accepts writes again.
    auto next = run("after", {}, 4 * s.saveEvery);
    if (!EndedWell(next)) problems.push_back("the start after the fault failed");
    // The next start must load the record that was kept.
    const std::string side = ReadAll(dir / "save.log");
    // The side log spans all three runs, so the last match is taken for the latest start.
    auto at = side.rfind("loaded ");
    // The 7 is the length of "loaded ". With the match at 100 and the line's end at 150, this
    // takes 43 characters from 107.
    std::string loaded = at == std::string::npos ? "" : side.substr(at + 7, side.find('\n', at) - at - 7);
    if (loaded != kept.json) problems.push_back("the start after the fault loaded " + loaded + ", not " + kept.json);

    std::cout << "fault " << s.fault << ": " << refused << " saves refused; the record "
              << (after.json == kept.json ? "stayed whole" : "was lost") << "; the game "
              << (faulty ? Describe(*faulty) : std::string("hung")) << "; the log file "
              << (inLogFile ? "has the line" : "did not get the line (the console did)") << "\n";
    std::cout << "  the game said: " << (said.empty() ? std::string("nothing") : said) << "\n";
    for (const auto& p : problems) std::cout << "  PROBLEM: " << p << "\n";
    if (!problems.empty()) std::cout << Tail(dir / "fault.out");
    std::cout << (problems.empty() ? "every check passed\n" : "FAILED\n");
    return problems.empty() ? 0 : 1;
}

void Usage() {
    std::cerr << "usage: bs_crashtest --game BIN --shim LIB --work DIR [--kills N] [--chains N] [--seed N]\n"
                 "         [--save-every N] [--kmax K] [--max-delay-ms MS] [--fault ENOSPC|EROFS]\n"
                 "         [--level N] [--break-saves] [-v]\n"
                 "--level N: each folder starts as a returning player's at level N (default: a first start)\n"
                 "--break-saves: saves are made unsafe on purpose (written in place); passes when the\n"
                 "               checks catch it\n";
}

}  // namespace

// Returns 0 when the checks pass, 1 when one fails or the game cannot be tested, and 2 for wrong
// arguments.
int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // read it as an option. A missing value ends the program.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--game")
            s.game = fs::absolute(value()).string();
        else if (a == "--shim")
            s.shim = fs::absolute(value()).string();
        else if (a == "--work")
            s.work = fs::absolute(value());
        else if (a == "--kills")
            s.kills = std::max(0, std::atoi(value().c_str()));
        else if (a == "--chains")
            s.chains = std::max(1, std::atoi(value().c_str()));
        else if (a == "--seed")
            s.seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--save-every")
            s.saveEvery = std::max(1, std::atoi(value().c_str()));
        else if (a == "--kmax")
            s.kmax = std::atoi(value().c_str());
        else if (a == "--max-delay-ms")
            s.maxDelayMs = std::atoi(value().c_str());
        else if (a == "--fault")
            s.fault = value();
        else if (a == "--level")
            s.level = std::max(1, std::atoi(value().c_str()));
        else if (a == "--break-saves")
            s.breakSaves = true;
        else if (a == "-v")
            s.verbose = true;
        else {
            Usage();
            return 2;
        }
    }
    if (s.game.empty() || s.shim.empty() || s.work.empty() ||
        (!s.fault.empty() && s.fault != "ENOSPC" && s.fault != "EROFS")) {
        Usage();
        return 2;
    }
    std::error_code ec;
    fs::create_directories(s.work, ec);
    // Canonical, so the shim's folder test matches what /proc says of open files.
    s.work = fs::canonical(s.work, ec);
    if (!s.fault.empty()) return FaultCheck(s);

    auto started = Clock::now();
    Calibration cal;
    if (!Calibrate(s, cal)) return 1;
    std::cout << "a start makes " << cal.startCalls << " file-changing calls in the data folder before its first "
              << "save, a save " << cal.callsPerSave << " on the save file; kills walk K = 1.." << cal.kmax
              << " and random moments up to " << cal.delayMs << " ms\n";
    if (s.verbose) {
        std::cout << "  calls of a start and 10 saves:";
        for (auto& [k, v] : cal.kinds) std::cout << " " << k << " x" << v << ";";
        std::cout << "\n";
    }

    // Sized before any thread starts: each thread writes only its own element, so no lock is
    // needed and nothing moves under them.
    std::vector<Figures> results(s.chains);
    std::vector<std::thread> threads;
    for (int c = 0; c < s.chains; ++c) {
        // The remainder goes to the first chains, one each, so the shares add up to the number
        // asked for.
        int kills = s.kills / s.chains + (c < s.kills % s.chains ? 1 : 0);
        // The index and the share are copied because both change or vanish while the thread runs.
        // The rest is used by reference and outlives the join below.
        threads.emplace_back([&, c, kills] { results[c] = Chain(s, cal, c, kills).Go(); });
    }
    for (auto& t : threads) t.join();
    Figures all;
    for (auto& r : results) all.Add(r);
    // Counted from before the calibration, so its two runs are part of the time.
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    std::cout << all.kills << " kills (" << all.byCall << " right after a counted call, " << all.byTime
              << " at a random moment) in " << std::fixed << std::setprecision(1) << seconds << " s over "
              << s.chains << " data folders; " << all.saves << " saves asked for\n";
    std::cout << "  the save file then held: the newest record " << all.fileNewest << ", the one before "
              << all.filePrevious << ", an older one " << all.fileOlder << ", none yet " << all.fileAbsent
              << " (at most " << all.maxWindow << " records were ever in doubt)\n";
    std::cout << "  kills during start-up " << all.killedInStart << "; temporary files left by a kill "
              << all.tempsLeft << ", each cleared by the next start\n";
    std::cout << "  killed right after:";
    for (auto& [k, v] : all.killedAfter) std::cout << " " << k << " x" << v << ";";
    std::cout << "\n";
    // The verdict is turned round in this mode: a failure found is a pass, and a session without
    // one means the checks are blind to saves written in place.
    if (s.breakSaves) {
        // The checks themselves under test: unsafe saves must not go unnoticed.
        if (all.failures.empty()) {
            std::cout << "FAILED: saves written in place were killed " << all.kills
                      << " times and no check noticed\n";
            return 1;
        }
        std::cout << "the checks caught the unsafe saves:\n" << all.failures.front();
        return 0;
    }
    if (!all.failures.empty()) {
        std::cout << all.failures.size() << " FAILED:\n";
        for (auto& f : all.failures) std::cout << f;
        return 1;
    }
    std::cout << "every check passed\n";
    return 0;
}
