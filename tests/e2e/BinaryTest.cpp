/*
 * Runs the built game as a separate process and judges it from outside, by its exit status, its
 * printed text and the files in its data folder. Most tests go through two helpers that hand a
 * command line to a shell, wait for its end and return an Outcome; the signal test needs a process
 * that is still running, so it forks a Child and follows its stderr. A temporary folder carries
 * state between the runs of one test: an early short run creates the save, and later runs read,
 * damage, edit or delete it. The order of runs within a test therefore matters.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// The exit code, or -1 when the shell could not be started or did not exit normally. A binary
// killed by a signal may still show up as a positive code, because the shell in between can report
// it as 128 plus the signal number.
struct Outcome {
    int status;
    std::string out;
};

// Runs the built binary headless with a data folder; stdout is captured.
Outcome Bricksiege(const std::string& args, const std::string& stdinText = {}) {
    // The assignments have to stand directly before the binary, so the input pipe is put in front
    // of them afterwards: printf '...' | SDL_AUDIODRIVER=dummy ... 'binary' args.
    std::string cmd = std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ");
    // The text becomes a printf format inside single quotes: backslash escapes are expanded by the
    // shell's printf, a percent sign would have to be doubled, and a single quote would end the
    // string. The pipeline's status is that of its last command, the binary.
    if (!stdinText.empty()) cmd = "printf '" + stdinText + "' | " + cmd;
    // args is pasted in unquoted so that one string can hold several options; callers put quotes
    // around paths themselves. Dropping stderr keeps out down to what the binary prints on stdout,
    // which some tests compare exactly.
    cmd += std::string("'") + BRICKSIEGE_BIN + "' " + args + " 2>/dev/null";
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    // Reading goes on to the end of the stream before pclose, since a child facing a full pipe
    // would block. Appending by count keeps zero bytes in the output.
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Runs the binary with stderr captured as well, in the given environment prefix.
Outcome BricksiegeErr(const std::string& env, const std::string& args) {
    // Here stderr is folded into the same pipe, so out holds both streams mixed. The caller
    // supplies the driver settings in env, as nothing is added to them.
    std::string cmd = env + " '" + BRICKSIEGE_BIN + "' " + args + " 2>&1";
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A running binary whose stderr is read as it comes; killed if the test leaves it running.
class Child {
public:
    // When the pipe cannot be made, pid_ and err_ keep their -1, and WaitForOutput returns false
    // at once because ReadSome finds nothing to read.
    explicit Child(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDERR_FILENO);
            // The child gets neither the test's terminal as input nor its stdout, so it cannot
            // wait for a key or mix text into the test report.
            int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            // Once stderr is a copy of the write end, both original descriptors go. The end of
            // stderr then reaches the parent when the child exits.
            close(fds[0]);
            close(fds[1]);
            // Set after the fork, so the test process keeps its own environment.
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            // execv expects the program name first and a null pointer last. The casts only satisfy
            // its old signature; the strings are not modified.
            std::vector<char*> argv{const_cast<char*>(BRICKSIEGE_BIN)};
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(BRICKSIEGE_BIN, argv.data());
            // Reached only if execv failed. _exit skips the exit handlers and buffered output that
            // the fork copied from the test process; 127 is the shell's code for a command that
            // was not found.
            _exit(127);
        }
        // The parent has to give up its write end, or read would never report the end of the
        // stream while the parent itself held it open.
        close(fds[1]);
        err_ = fds[0];
    }
    ~Child() {
        // A child already reaped by Wait is left alone, since its pid may have been reused.
        // Otherwise the kill is followed by a blocking waitpid so that no zombie stays behind.
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0) close(err_);
    }
    // Reads stderr until `text` shows up; false at its end or after a minute.
    bool WaitForOutput(const std::string& text) {
        // 600 rounds of up to 100 ms make at most about 60 seconds. The search covers everything
        // gathered so far, so a text split across two reads is still found.
        for (int i = 0; i < 600 && errText_.find(text) == std::string::npos; ++i)
            if (!ReadSome()) break;
        return errText_.find(text) != std::string::npos;
    }
    // For use between a WaitForOutput that returned true, which proves the child is running, and
    // Wait, after which the pid no longer belongs to it.
    void Signal(int sig) { kill(pid_, sig); }
    // The wait status (stderr drained meanwhile, so the child never blocks on it); -1 after a minute.
    int Wait() {
        int status = 0;
        for (int i = 0; i < 600; ++i) {
            // With WNOHANG waitpid returns 0 while the child still runs, which leads to another
            // round. The function returns as soon as the child is reaped, so errText() holds what
            // was read up to then.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                return status;
            }
            // While stderr is open, the poll in ReadSome paces the loop; once it has ended,
            // ReadSome returns immediately and the 100 ms sleep takes over, so the loop does not
            // spin.
            if (!ReadSome()) usleep(100000);
        }
        return -1;
    }
    const std::string& errText() const { return errText_; }

private:
    // Up to 100 ms for more of stderr; false once it has ended.
    bool ReadSome() {
        if (err_ < 0) return false;
        pollfd p{err_, POLLIN, 0};
        // A timeout counts as success: the stream is still open and the caller may try again.
        if (poll(&p, 1, 100) <= 0) return true;
        char buf[4096];
        ssize_t n = read(err_, buf, sizeof buf);
        // Setting err_ to -1 makes later calls return false straight away and keeps the destructor
        // from closing the descriptor twice.
        if (n <= 0) {
            close(err_);
            err_ = -1;
            return false;
        }
        errText_.append(buf, static_cast<size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int err_ = -1;
    bool waited_ = false;
    std::string errText_;
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so a search in a missing log fails its expectation instead of throwing.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compared byte for byte with the save and with the dump, so key order, spacing and spelling,
// CurrnetHealth included, are part of the format these tests hold fixed.
const std::string kDefaultJson =
    R"({"UserName":"Player","Progress":{"Money":0,"XP":0,"Level":1,"CurrnetHealth":100,"MaxHealth":100},"User_Config":{"Music":false,"Vibration":false}})";

}  // namespace

TEST(Bricksiege, AFirstHeadlessRunLeavesTheRecordThePreferencesAndALog) {
    platform::test::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    Outcome run = Bricksiege("--headless --frames 600" + data);
    ASSERT_EQ(run.status, 0);

    // The braces are literally part of the file name; nothing is substituted for them.
    ASSERT_TRUE(fs::exists(dir.path() / "PlayerProgress_{0}.dat"));
    std::string save = ReadAll(dir.path() / "PlayerProgress_{0}.dat");
    EXPECT_NE(save.find(kDefaultJson), std::string::npos);
    // The JSON sits inside a binary frame, so the first and last bytes are checked apart from the
    // text between them.
    EXPECT_EQ(save.front(), '\0');
    EXPECT_EQ(save.back(), '\x0b');

    std::string log = ReadAll(dir.path() / "bricksiege.log");
    EXPECT_NE(log.find("Scene 'Opening' started"), std::string::npos);
    EXPECT_NE(log.find("Scene 'Game' started"), std::string::npos);

    // The dumps are new processes on the same folder, which shows that the values reached the disk
    // and were not just held in memory.
    Outcome prefs = Bricksiege("--dump-prefs" + data);
    ASSERT_EQ(prefs.status, 0);
    // With exceptions turned off, bad JSON gives a discarded value, and the assertion can then
    // print the raw output.
    auto j = nlohmann::json::parse(prefs.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << prefs.out;
    for (const char* key : {"AppLoading", "UserContent", "NewUI"}) EXPECT_EQ(j[key]["value"], 1) << key;

    Outcome dump = Bricksiege("--dump-save" + data);
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, kDefaultJson + "\n");

    // The progression start of the first battle reached the analytics journal.
    EXPECT_NE(ReadAll(dir.path() / "analytics.jsonl").find(R"("status":"start")"), std::string::npos);
}

TEST(Bricksiege, ResetAsksFirstAndThenDeletesThePlayersData) {
    platform::test::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    ASSERT_EQ(Bricksiege("--headless --frames 10" + data).status, 0);

    // The C++ literal holds a backslash and an n, which the shell's printf turns into a newline,
    // so the binary reads the answer n. A refusal has to give a nonzero status and leave the
    // record in place.
    EXPECT_NE(Bricksiege("--reset" + data, "n\\n").status, 0);
    EXPECT_TRUE(fs::exists(dir.path() / "PlayerProgress_{0}.dat"));

    // No input is piped in here, as --yes answers the question beforehand.
    EXPECT_EQ(Bricksiege("--reset --yes" + data).status, 0);
    EXPECT_FALSE(fs::exists(dir.path() / "PlayerProgress_{0}.dat"));
    // The two dumps differ on an emptied folder: a missing record is an error, while missing
    // preferences print as an empty object.
    EXPECT_NE(Bricksiege("--dump-save" + data).status, 0);
    auto j = nlohmann::json::parse(Bricksiege("--dump-prefs" + data).out, nullptr, false);
    EXPECT_TRUE(j.is_object() && j.empty());
}

TEST(Bricksiege, AnUnreadableSaveDoesNotStopTheStart) {
    platform::test::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    ASSERT_EQ(Bricksiege("--headless --frames 10" + data).status, 0);
    { std::ofstream(dir.path() / "PlayerProgress_{0}.dat", std::ios::binary | std::ios::trunc) << "garbage"; }
    // The stream that wrote the garbage was a temporary, closed at the end of its statement, so
    // the bytes are on disk before this run starts.
    ASSERT_EQ(Bricksiege("--headless --frames 60" + data).status, 0);
    EXPECT_EQ(Bricksiege("--dump-save" + data).out, kDefaultJson + "\n");
    // The damaged file has to be set aside exactly once with its bytes intact. rfind with position
    // 0 is a prefix test, so whatever follows the dash in the name is left open.
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("PlayerProgress_{0}.dat.unreadable-", 0) == 0) {
            ++kept;
            EXPECT_EQ(ReadAll(e.path()), "garbage");
        }
    EXPECT_EQ(kept, 1);
}

TEST(Bricksiege, HeadlessAutoplayPlaysABattleAndSaysWhatHappened) {
    struct Case {
        const char* args;
        const char* summary;
        int lines;  // the battle's summary line, then the run's
    } cases[] = {
        // After the battle: the next battle after a win on level 1, else the Meta scene.
        {"", "Autoplay: scenes Opening > Game > ", 2},
        {"--ads none", "; adverts shown 0; round trip done", 2},
        // The bot picks the variant from the tester's list first.
        {"--ab-debug", "Autoplay: scenes Opening > Game > ", 2},
        // Given a frame count, the run lasts exactly that long, battle or not.
        {"--frames 900", "Autoplay: scenes Opening > Game; adverts shown 0; stopped before a round trip after 900 frames", 1},
    };
    for (const auto& c : cases) {
        // A new folder for each case makes every run start from the default level 1 and lets the
        // journal count below begin at zero.
        platform::test::TempDir dir;
        Outcome run = Bricksiege(std::string("--headless --autoplay ") + c.args + " --data-dir '" +
                                 dir.path().string() + "'");
        EXPECT_EQ(run.status, 0) << c.args;
        EXPECT_NE(run.out.find(c.summary), std::string::npos) << c.args << "\n" << run.out;
        // Counting newlines shows that stdout carries nothing besides the expected lines, and that
        // the last of them is terminated too.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), c.lines) << c.args << "\n" << run.out;
        if (c.lines == 2) {
            // In the two-line cases the first line is the battle's summary as JSON; the text up to
            // the first newline is parsed by itself.
            auto summary = nlohmann::json::parse(run.out.substr(0, run.out.find('\n')), nullptr, false);
            ASSERT_TRUE(summary.is_object()) << run.out;
            EXPECT_EQ(summary["battle"], 1);
            EXPECT_TRUE(summary["outcome"] == "win" || summary["outcome"] == "loss" || summary["outcome"] == "timeup");
            EXPECT_GT(summary["bricks_delivered"].get<int>(), 0) << run.out;
            // The outcome is not fixed in advance, so the expected route is derived from it: a win
            // leads to a second Game, a loss or a timeup to Meta. The semicolon ties the match to
            // the end of the scene list.
            const char* next = summary["outcome"] == "win" ? "Opening > Game > Game;" : "Opening > Game > Meta;";
            EXPECT_NE(run.out.find(next), std::string::npos) << c.args << "\n" << run.out;
        }
        // The Game scene reported its start once.
        std::string journal = ReadAll(dir.path() / "analytics.jsonl");
        size_t starts = 0;
        for (size_t at = journal.find(R"("status":"start")"); at != std::string::npos;
             at = journal.find(R"("status":"start")", at + 1))
            ++starts;
        // The expected count stays at one even after a win, where the scene list names Game twice.
        EXPECT_EQ(starts, 1u) << c.args;
    }
}

TEST(Bricksiege, HeadlessAutoplayFromTheMenuWorldGoesThereAndBack) {
    platform::test::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    ASSERT_EQ(Bricksiege("--headless --frames 10" + data).status, 0);
    // Level 3 starts in the Meta scene; the digit keeps the record's string length.
    const fs::path save = dir.path() / "PlayerProgress_{0}.dat";
    std::string record = ReadAll(save);
    auto at = record.find(R"("Level":1)");
    ASSERT_NE(at, std::string::npos);
    // The quoted key takes offsets 0 to 6 and the colon offset 7, so the digit is at 8.
    // Overwriting it in place leaves the length of the record unchanged.
    record[at + 8] = '3';
    { std::ofstream(save, std::ios::binary | std::ios::trunc) << record; }

    Outcome run = Bricksiege("--headless --autoplay" + data);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Autoplay: scenes Opening > Meta > Game > Meta; adverts shown "), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("round trip done"), std::string::npos) << run.out;
    // The battle summary confirms that the edited level was really loaded.
    EXPECT_NE(run.out.find(R"("level":3)"), std::string::npos) << run.out;
}

TEST(Bricksiege, StartsInANamedSceneAndRefusesAnUnknownOne) {
    platform::test::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    EXPECT_EQ(Bricksiege("--headless --scene gallery --frames 30" + data).status, 0);
    EXPECT_NE(ReadAll(dir.path() / "bricksiege.log").find("Scene 'gallery' started"), std::string::npos);
    // A well-formed command line with an unknown scene gives 1, whereas arguments that cannot be
    // parsed give 2 in the next test.
    EXPECT_EQ(Bricksiege("--headless --scene nowhere --frames 30" + data).status, 1);
}

// The cases cover a missing value, a negative count, a seed that is not a number, two words
// outside the accepted choices and an unknown option.
TEST(Bricksiege, BadArgumentsAreRefusedWithExitCodeTwo) {
    for (const char* args :
         {"--frames", "--frames -3", "--seed x", "--ads maybe", "--log-level loud", "--nope"})
        EXPECT_EQ(Bricksiege(std::string("--headless ") + args).status, 2) << args;
}

TEST(Bricksiege, AnEndlessHeadlessRunSaysSoAndStopsCleanlyOnCtrlC) {
    platform::test::TempDir dir;
    for (int sig : {SIGINT, SIGTERM}) {
        Child run({"--headless", "--data-dir", dir.path().string()});
        // The signal is sent only after this message, so the run is known to be under way.
        ASSERT_TRUE(
            run.WaitForOutput("running headless until interrupted (Ctrl-C); use --frames N or --autoplay"))
            << run.errText();
        run.Signal(sig);
        int status = run.Wait();
        // The process has to exit by itself and not die from the signal. Wait's -1 after a timeout
        // fails here as well, since its low bits do not read as a normal exit.
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << run.errText();
        // By the shell's convention this is 130 for SIGINT (2) and 143 for SIGTERM (15).
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        // The run ended through the normal shutdown, and its last lines reached the log.
        std::string log = ReadAll(dir.path() / "bricksiege.log");
        EXPECT_NE(log.find(std::string("Stopping on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM")),
                  std::string::npos)
            << log;
        EXPECT_NE(log.rfind("Stopped after "), std::string::npos);
    }
    // A run that ends by itself says nothing of the kind.
    Outcome bounded = BricksiegeErr("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy",
                                    "--headless --frames 5 --data-dir '" + dir.path().string() + "'");
    EXPECT_EQ(bounded.status, 0);
    EXPECT_EQ(bounded.out.find("until interrupted"), std::string::npos) << bounded.out;
}

TEST(Bricksiege, AWindowWithoutADisplayFailsFastUnlessHeadless) {
    platform::test::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    // The dummy video driver has no OpenGL: no window can be made.
    Outcome windowed = BricksiegeErr("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy", "--frames 30" + data);
    EXPECT_EQ(windowed.status, 1) << windowed.out;
    EXPECT_NE(windowed.out.find("bricksiege: no window could be opened"), std::string::npos) << windowed.out;
    EXPECT_NE(windowed.out.find("--headless"), std::string::npos);
    // The same folder and drivers work with --headless, which pins the failure above on the
    // window.
    EXPECT_EQ(Bricksiege("--headless --frames 30" + data).status, 0);
}

TEST(Bricksiege, TheDumpToolsChangeNoFile) {
    // Without any data folder: nothing is created.
    platform::test::TempDir dir;
    // The parent folder exists but this one does not, so a tool that creates its data folder on
    // opening would be caught below.
    const fs::path none = dir.path() / "never-made";
    EXPECT_NE(Bricksiege("--dump-save --data-dir '" + none.string() + "'").status, 0);
    Outcome empty = Bricksiege("--dump-prefs --data-dir '" + none.string() + "'");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(nlohmann::json::parse(empty.out, nullptr, false), nlohmann::json::object()) << empty.out;
    EXPECT_FALSE(fs::exists(none));

    // In a folder a game has used: every file stays as it was, and no new one appears.
    const fs::path used = dir.path() / "used";
    ASSERT_EQ(Bricksiege("--headless --frames 10 --data-dir '" + used.string() + "'").status, 0);
    auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (auto& e : fs::directory_iterator(used)) files[e.path().filename().string()] = ReadAll(e.path());
        return files;
    };
    auto before = snapshot();
    // Makes sure the snapshot covers real files; two empty snapshots would compare equal and prove
    // nothing.
    ASSERT_TRUE(before.count("prefs.sqlite") && before.count("bricksiege.log"));
    EXPECT_EQ(Bricksiege("--dump-save --data-dir '" + used.string() + "'").status, 0);
    EXPECT_EQ(Bricksiege("--dump-prefs --data-dir '" + used.string() + "'").status, 0);
    auto after = snapshot();
    // The sizes have to be compared before the loop, because after[name] inserts an empty entry
    // for a missing file. EXPECT_TRUE on the comparison keeps binary contents out of the failure
    // message.
    EXPECT_EQ(after.size(), before.size());
    for (auto& [name, bytes] : before) EXPECT_TRUE(after[name] == bytes) << name << " changed";
}

// The window is portrait; on a screen too short for it, it shrinks to fit and keeps its shape.
TEST(Bricksiege, TheWindowFitsTheScreen) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb); the window size is not checked";
    // The shape is 9:16. A screen 720 high gives a width of 720 * 9 / 16 = 405, and one 768 high
    // gives 432; the first screen holds the full 720 by 1280.
    struct Case {
        const char* screen;
        int width, height;
    } cases[] = {{"720x1280x24", 720, 1280}, {"1280x720x24", 405, 720}, {"1024x768x24", 432, 768}};
    for (const auto& c : cases) {
        platform::test::TempDir dir;
        const fs::path shot = dir.path() / "shot.png";
        // Only the audio driver is a dummy here, since a real window is needed. xvfb-run -a picks
        // a free display number, and -s passes the screen size to the virtual server.
        std::string cmd = std::string("SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 ") + c.screen + "' '" +
                          BRICKSIEGE_BIN + "' --frames 3 --screenshot '" + shot.string() + "' --data-dir '" +
                          dir.path().string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << c.screen;
        // The PNG's header holds its size, big-endian, at bytes 16 to 23.
        std::string png = ReadAll(shot);
        // Guards the reads below, which reach up to byte 23.
        ASSERT_GE(png.size(), 24u) << c.screen;
        // Each byte goes through uint8_t first, as a plain char above 127 could be sign-extended
        // and spoil the upper bits. For 720 the bytes are 00 00 02 D0, that is 2 * 256 + 208.
        auto be32 = [&](size_t at) {
            return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                   (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
        };
        EXPECT_EQ(be32(16), uint32_t(c.width)) << c.screen;
        EXPECT_EQ(be32(20), uint32_t(c.height)) << c.screen;
    }
}
