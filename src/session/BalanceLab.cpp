/*
 * Plays every pairing of level and seed in a child process of its own and gathers what the
 * children print. Each job is started with its output sent to files in its own folder; the parent
 * then blocks until some child ends, matches the pid to its job, reads the summary and drops the
 * folder. Summaries grouped by level feed the table, while the raw JSON lines go into the saved
 * document. The parent does all this on one thread, so its maps and lists need no locks.
 */
#include "session/BalanceLab.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/storage/AtomicFile.h"
#include "session/BalanceTable.h"
#include "session/BattleSummary.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Job {
    int level = 0;
    int seed = 0;
    fs::path folder;  // its data folder; stdout and stderr land beside it
    pid_t pid = -1;
    // The raw wait status, not an exit code: read it through WIFEXITED, WEXITSTATUS and WTERMSIG.
    int status = 0;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The worker's last line of stderr: why it failed, in its own words.
std::string LastLine(const std::string& text) {
    // Trailing line ends go first, or the search would stop at the final one and give back an
    // empty string: "a\nb\n" yields "b".
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    const auto at = t.rfind('\n');
    return at == std::string::npos ? t : t.substr(at + 1);
}

bool Spawn(const BalanceLab::Options& o, Job& job) {
    std::error_code ec;
    // Creating the inner folder also creates the job's folder, which must exist before the stdout
    // and stderr files are opened in it.
    fs::create_directories(job.folder / "data", ec);
    std::vector<std::string> args = {o.binary.string(), "--headless",      "--autoplay",
                                     "--battles",        "1",               "--seed",
                                     std::to_string(job.seed), "--start-level", std::to_string(job.level),
                                     "--data-dir",       (job.folder / "data").string(), "--log-level", "warn"};
    args.insert(args.end(), o.workerArgs.begin(), o.workerArgs.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, so nothing may be added to or changed in
    // `args` from here until the spawn. The list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string outPath = (job.folder / "stdout").string(), errPath = (job.folder / "stderr").string();
    // These redirections take effect in the child only; the parent keeps its own streams. With
    // /dev/null as input a worker can't sit waiting on the terminal.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The binary is taken as a path, with no search through PATH. The call returns its error
    // number, and the pid means something only when that is 0.
    const int rc = posix_spawn(&job.pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return rc == 0;
}

}  // namespace

int BalanceLab::Run(const Options& o, std::ostream& out, std::ostream& err) {
    // hardware_concurrency may report 0 when the count is unknown, so at least one worker is kept;
    // with none the loop below would never start a job.
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    // Workers have no sound device to open.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // mkdtemp replaces the X's in this very string, so it names the real folder only after the
    // call.
    std::string pattern = (fs::temp_directory_path() / "bricksiege-balance-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        err << "bricksiege: no temporary folder for the balance lab\n";
        return 1;
    }
    const fs::path root = pattern;
    // Clears the whole temporary tree on whichever way out the function takes from here. The error
    // code overload keeps a failed removal from throwing out of the destructor.
    struct RemoveRoot {
        fs::path p;
        ~RemoveRoot() {
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    } removeRoot{root};

    // Later levels first: their battles tend to run longer, and the short ones of the first levels
    // then fill the workers' last gaps instead of a long one keeping all but one idle.
    std::vector<Job> queue;
    // Level 3 with seed 7 gets the folder "3-7", so no two workers share one. The queue is
    // complete before the first spawn, which keeps the indexes and references into it valid.
    for (int level = o.levelsTo; level >= o.levelsFrom; --level)
        for (int seed = 1; seed <= o.battles; ++seed)
            queue.push_back({level, seed, root / (std::to_string(level) + "-" + std::to_string(seed))});
    out << "Balance lab: levels " << o.levelsFrom << "-" << o.levelsTo << ", seeds 1-" << o.battles << ", "
        << queue.size() << " battles on " << jobs << " workers" << std::endl;

    const auto started = std::chrono::steady_clock::now();
    std::map<int, std::vector<BattleSummary>> byLevel;
    std::map<int, int> failedByLevel;
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    std::vector<std::string> failures;
    size_t next = 0, done = 0;
    // Maps a worker's pid to its index in `queue`; its size is the number of busy slots.
    std::map<pid_t, size_t> running;
    int status = 0;

    // Takes the first stdout line that starts with a brace and parses as a summary, skipping other
    // output. A worker that printed a summary but ended badly counts in the table and is still
    // listed as a failure.
    auto collect = [&](Job& job) {
        const std::string text = ReadFile(job.folder / "stdout");
        std::istringstream lines(text);
        std::string line;
        bool found = false;
        while (std::getline(lines, line)) {
            if (line.empty() || line[0] != '{') continue;
            auto s = BattleSummary::Parse(line, "worker level " + std::to_string(job.level) + " seed " +
                                                    std::to_string(job.seed));
            if (!s) continue;
            byLevel[job.level].push_back(*s);
            runs.push_back(nlohmann::ordered_json::parse(line));
            found = true;
            break;
        }
        const bool exitedOk = WIFEXITED(job.status) && WEXITSTATUS(job.status) == 0;
        if (!found || !exitedOk) {
            // Counted only without a summary, so a collected job adds to either the battles or the
            // failures of its level, never both.
            if (!found) ++failedByLevel[job.level];
            const std::string why = WIFEXITED(job.status)
                                        ? "exit " + std::to_string(WEXITSTATUS(job.status))
                                        : "signal " + std::to_string(WIFSIGNALED(job.status) ? WTERMSIG(job.status) : 0);
            failures.push_back("level " + std::to_string(job.level) + " seed " + std::to_string(job.seed) + ": " + why +
                               ": " + LastLine(ReadFile(job.folder / "stderr")));
            status = 1;
        }
        std::error_code ec;
        // The folder goes as soon as its files have been read, so disk use follows the running
        // workers rather than the whole queue.
        fs::remove_all(job.folder, ec);
    };

    while (done < queue.size()) {
        while (running.size() < static_cast<size_t>(jobs) && next < queue.size()) {
            Job& job = queue[next];
            if (Spawn(o, job)) {
                running[job.pid] = next;
            } else {
                // A made-up wait status that decodes as a normal exit with code 127, so a failed
                // start passes through the same reporting as a worker's own failure. It takes no
                // slot.
                job.status = 127 << 8;
                collect(job);
                ++done;
            }
            ++next;
        }
        // Nothing runs here only when the last jobs left all failed to start; the loop condition
        // then ends the run without waiting for a child that doesn't exist.
        if (running.empty()) continue;
        int st = 0;
        const pid_t pid = waitpid(-1, &st, 0);
        if (pid < 0) break;
        auto it = running.find(pid);
        // waitpid(-1) reaps any child of this process, so one that isn't in the map is passed
        // over.
        if (it == running.end()) continue;
        Job& job = queue[it->second];
        running.erase(it);
        job.status = st;
        collect(job);
        ++done;
        if (done % 10 == 0 || done == queue.size())
            out << "  " << done << "/" << queue.size() << " battles done" << std::endl;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::vector<BalanceTable::Row> rows;
    double battleSeconds = 0;
    for (int level = o.levelsFrom; level <= o.levelsTo; ++level) {
        // Indexing creates empty entries, so a level without a single result still gets its row.
        // Rows go upwards although the battles were queued downwards.
        rows.push_back(BalanceTable::Summarize(level, byLevel[level], failedByLevel[level]));
        for (const BattleSummary& b : byLevel[level]) battleSeconds += b.battleSeconds;
    }
    out << "\n" << BalanceTable::Text(rows);
    char speed[160];
    // 6000 battle seconds in 100 wall seconds read as 60.0; a wall time of zero prints 0.0 instead
    // of dividing.
    std::snprintf(speed, sizeof speed, "\n%.0f s of battle in %.1f s of wall time on %d workers: %.1f battle seconds per wall second\n",
                  battleSeconds, wall, jobs, wall > 0 ? battleSeconds / wall : 0.0);
    out << speed;
    for (const std::string& f : failures) err << "bricksiege: balance lab: " << f << "\n";

    nlohmann::ordered_json doc;
    // The rows are parsed back from their own JSON text so that they nest as an array rather than
    // as a quoted string.
    doc["levels"] = nlohmann::ordered_json::parse(BalanceTable::Json(rows));
    doc["seeds"] = {1, o.battles};
    doc["jobs"] = jobs;
    doc["wall_seconds"] = wall;
    doc["battle_seconds"] = battleSeconds;
    doc["worker_args"] = o.workerArgs;
    doc["failures"] = failures;
    doc["battles"] = std::move(runs);
    if (auto saved = platform::WriteFileAtomic(o.outFile, doc.dump(1) + "\n"); !saved) {
        err << "bricksiege: the balance table could not be written to " << o.outFile << ": " << saved.error() << "\n";
        status = 1;
    } else {
        out << "Written to " << o.outFile << std::endl;
    }
    return status;
}
