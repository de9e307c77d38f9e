/*
 * Keeps typed key-value pairs in one SQLite table and decides at construction how far that table
 * can be relied on. The constructor looks at the path, then Open checks the database, creates the
 * table and prepares the statements that later reads and writes share. A failed open leads to
 * moving a damaged file aside and retrying, or to a store in memory; standing_ and problem_ record
 * the outcome. After that, typed reads and writes bind a key, step a prepared statement and turn a
 * failure into a default or one logged error. With no database open they give defaults or do
 * nothing.
 */
#include "platform/storage/Preferences.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "prefs";
constexpr int kPlayBusyWaitMs = 2000;

// Finalizes on scope exit and resets for reuse.
class Stmt {
public:
    Stmt() = default;
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    // Drops the old statement first, so a Stmt can be prepared again without a leak; finalizing
    // null is a no-op. After a failed prepare s_ is null.
    bool Prepare(sqlite3* db, const char* sql) {
        sqlite3_finalize(s_);
        s_ = nullptr;
        return sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) == SQLITE_OK;
    }
    // Rewinds the statement and clears its bindings before handing it out, so no value from the
    // last call carries over. This also ends the life of text pointers from earlier steps, which
    // is why readers copy the text out at once.
    sqlite3_stmt* get() const {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
        return s_;
    }
    void Finalize() {
        sqlite3_finalize(s_);
        s_ = nullptr;
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

void BindKey(sqlite3_stmt* s, int index, std::string_view key) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, and the explicit length means the view needs
    // no terminator.
    sqlite3_bind_text(s, index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Local time in one-second steps: 15 characters plus the terminator, within the 32-byte buffer.
// Two calls in the same second give the same text, a clash that KeepAside resolves with a counter.
std::string TimeStamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

// Holds the SQLite state so that the header needs no sqlite3.h. A null db means nothing is open,
// and the reads and writes test for it before touching a statement.
struct Preferences::Impl {
    sqlite3* db = nullptr;
    bool inMemory = false;
    Stmt set, get, has, del, delAll, all;

    void Finalize() {
        for (Stmt* s : {&set, &get, &has, &del, &delAll, &all}) s->Finalize();
    }
};

Preferences::Preferences(fs::path file, const PreferencesOptions& options)
    : file_(std::move(file)),
      readOnly_(options.readOnly),
      busyWaitMs_(options.busyWaitMs),
      impl_(std::make_unique<Impl>()) {
    const std::string name = file_.string();
    std::error_code ec;
    // A link counts as a file even when it leads nowhere.
    const bool existed = fs::symlink_status(file_, ec).type() != fs::file_type::not_found;
    if (!existed && readOnly_) return;  // nothing stored yet reads as empty
    if (existed) {
        // SQLite would create a file behind a dangling link, fail on a folder and
        // block on a pipe; none of them is the store of earlier runs.
        fs::file_status target = fs::status(file_, ec);
        // status() follows links, so not_found here means the link exists but its target does not.
        // If the target's status cannot be read, none of the cases match and SQLite gets to try.
        const char* odd = target.type() == fs::file_type::not_found            ? "a link that leads nowhere"
                          : fs::is_directory(target)                           ? "a folder"
                          : fs::exists(target) && !fs::is_regular_file(target) ? "not a regular file"
                                                                               : nullptr;
        if (odd) {
            log::Write(LogLevel::Error, kTag, Str("'", name, "' is ", odd, ", not a preferences file"));
            Distrust(Str("'", name, "' is ", odd));
            if (!readOnly_) OpenInMemory();
            return;
        }
    }
    standing_ = existed ? Standing::Existing : Standing::New;
    OpenResult r = Open();
    if (r == OpenResult::Ok) {
        // An empty file or another database: nothing in it speaks for earlier runs.
        if (existed && !hadTable_) Distrust(Str("'", name, "' held no preferences"));
        return;
    }
    // SQLite can hand back a handle even when opening fails, and a second Open would overwrite it,
    // so it is closed first.
    Close();
    if (r == OpenResult::Busy)
        Distrust(Str("'", name, "' stayed locked by another process for ", busyWaitMs_ / 1000.0, " s"));
    else
        Distrust(Str("'", name, "' cannot be used"));
    if (readOnly_) return;
    // Only a file SQLite could read but not as ours is moved aside; a folder we may
    // not write to or a busy store is no reason to lose the player's file.
    if (r == OpenResult::BadFile && fs::is_regular_file(file_, ec)) {
        KeepAside();
        // An empty keptAside_ means the move failed; opening again would only meet the same bad
        // file.
        if (!keptAside_.empty()) {
            Distrust(Str("'", name, "' was damaged and kept as '", keptAside_.string(), "'"));
            // Success here gives a store on disk that starts empty, yet standing_ stays Unknown
            // because the earlier keys are no longer in it.
            if (Open() == OpenResult::Ok) return;
        }
        Close();
    }
    OpenInMemory();
}

// The latest reason replaces the one before, so the constructor can start with "cannot be used"
// and give the exact story once the file has been kept aside.
void Preferences::Distrust(std::string why) {
    standing_ = Standing::Unknown;
    problem_ = std::move(why);
}

Preferences::~Preferences() {
    Close();
}

fs::path Preferences::DefaultPath() {
    return DataFolder::Get() / "prefs.sqlite";
}

// Works on file_ in a fixed order: open, check integrity, look for the table, create it, prepare
// the statements. A failure can leave db open, so the caller must Close before another try. Ok can
// also come with a null db, when a read-only store has no table.
Preferences::OpenResult Preferences::Open() {
    const std::string name = file_.string();
    const int flags = readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(name.c_str(), &impl_->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        log::Write(
            LogLevel::Error, kTag,
            Str("cannot open '", name, "': ", impl_->db ? sqlite3_errmsg(impl_->db) : sqlite3_errstr(rc)));
        return OpenResult::CannotOpen;
    }
    sqlite3* db = impl_->db;
    // SQLite's busy handler retries with a growing pause; at start a long wait is
    // better than a session whose preferences are lost.
    sqlite3_busy_timeout(db, busyWaitMs_);

    // Must run right after the failing call, since it reads the connection's last error. The mask
    // keeps the primary code: 517, an extended busy code, & 0xff is 5, SQLITE_BUSY. Locks are
    // tested before layout, so a lock met while preparing does not condemn the file.
    auto fail = [&](const char* what, bool layout = false) {
        int code = sqlite3_errcode(db) & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            log::Write(
                LogLevel::Error, kTag,
                Str("'", name, "' is locked by another process (", what, ": ", sqlite3_errmsg(db), ")"));
            return OpenResult::Busy;
        }
        bool bad = layout || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        log::Write(LogLevel::Error, kTag,
                   Str("'", name, "' is ", bad ? "not a valid preferences file" : "unusable", " (", what,
                       ": ", sqlite3_errmsg(db), ")"));
        return bad ? OpenResult::BadFile : OpenResult::CannotOpen;
    };
    {
        // The full check, not quick_check: that one skips the key index, and a damaged
        // index makes lookups miss keys that are there.
        Stmt check;
        if (!check.Prepare(db, "PRAGMA integrity_check")) return fail("check");
        sqlite3_stmt* s = check.get();
        if (sqlite3_step(s) != SQLITE_ROW) return fail("check");
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!text || std::string_view(text) != "ok") {
            // The report can run to many lines; the first few say enough for one log line.
            std::string report = text ? text : "no answer";
            if (report.size() > 200) report = report.substr(0, 200) + "...";
            for (char& ch : report)
                if (ch == '\n') ch = ' ';
            log::Write(LogLevel::Error, kTag, Str("'", name, "' is damaged (integrity check: ", report, ")"));
            return OpenResult::BadFile;
        }
    }
    {
        // The inner block finalizes this statement before the Close below, because sqlite3_close
        // refuses a connection that still has one.
        Stmt table;
        if (!table.Prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'"))
            return fail("schema");
        int step = sqlite3_step(table.get());
        if (step != SQLITE_ROW && step != SQLITE_DONE) return fail("schema");
        // Noted before CREATE TABLE runs; afterwards an empty file would look like a store of
        // earlier runs.
        hadTable_ = step == SQLITE_ROW;
    }
    if (readOnly_ && !hadTable_) {
        // Nothing stored yet; reads give their defaults.
        Close();
        return OpenResult::Ok;
    }
    // The value column has no declared type, so each value keeps the type it was stored with.
    if (!readOnly_ &&
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        return fail("create table");
    if (!readOnly_) sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    Impl& m = *impl_;
    // Preparing doubles as a layout test: a prefs table without a key or value column, or without
    // the uniqueness on key that ON CONFLICT needs, fails here and counts as a bad file.
    if (!m.set.Prepare(db,
                       "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value") ||
        !m.get.Prepare(db, "SELECT value FROM prefs WHERE key = ?1") ||
        !m.has.Prepare(db, "SELECT 1 FROM prefs WHERE key = ?1") ||
        !m.del.Prepare(db, "DELETE FROM prefs WHERE key = ?1") ||
        !m.delAll.Prepare(db, "DELETE FROM prefs") ||
        !m.all.Prepare(db, "SELECT key, value FROM prefs ORDER BY key"))
        return fail("unexpected layout", true);
    // In play a write waits only briefly: it blocks the frame.
    sqlite3_busy_timeout(db, kPlayBusyWaitMs);
    // SQLite quietly opens a write-protected file read-only; say so now, not at the first Set.
    if (!readOnly_ && sqlite3_db_readonly(db, "main") == 1)
        log::Write(LogLevel::Warn, kTag,
                   Str("'", name, "' is read-only; changed preferences will not be kept"));
    return OpenResult::Ok;
}

void Preferences::OpenInMemory() {
    log::Write(LogLevel::Error, kTag,
               Str("preferences are kept in memory only this session (cannot use '", file_.string(), "')"));
    // ":memory:" with the same schema; this cannot fail short of running out of memory.
    standing_ = Standing::Unknown;
    if (problem_.empty()) problem_ = Str("'", file_.string(), "' cannot be used");
    fs::path saved = file_;
    // Open takes its path from file_, so the name is swapped for the call and put back for file()
    // and later messages.
    file_ = ":memory:";
    bool opened = Open() == OpenResult::Ok;
    file_ = std::move(saved);
    impl_->inMemory = true;
    if (!opened) log::Write(LogLevel::Critical, kTag, "cannot open an in-memory preferences store");
}

// Statements go before the connection they belong to. Both are set to null, so calling this again,
// as the destructor may, does nothing.
void Preferences::Close() {
    impl_->Finalize();
    if (impl_->db) sqlite3_close(impl_->db);
    impl_->db = nullptr;
}

void Preferences::KeepAside() {
    std::string base = file_.string() + ".corrupt-" + TimeStamp();
    fs::path target = base;
    std::error_code ec;
    // The first choice has no number; a clash tries "-1", then "-2". The check matters because a
    // rename can replace an existing file.
    for (int i = 1; fs::exists(target, ec) && i < 1000; ++i) target = base + "-" + std::to_string(i);
    fs::rename(file_, target, ec);
    if (ec) {
        log::Write(LogLevel::Error, kTag,
                   Str("cannot move bad preferences file '", file_.string(), "' aside: ", ec.message()));
        return;
    }
    keptAside_ = target;
    // A journal left beside the bad file belongs to it, not to the fresh one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path side = file_.string() + suffix;
        if (fs::exists(side, ec)) fs::rename(side, target.string() + suffix, ec);
    }
    log::Write(LogLevel::Warn, kTag,
               Str("kept bad preferences file as '", target.string(), "'; starting with empty preferences"));
}

bool Preferences::persistent() const {
    return impl_->db && !impl_->inMemory;
}

// The flag is not cleared, so after one failed write or delete Save keeps failing for this
// object's lifetime, even if later writes succeed.
void Preferences::ReportWriteError(const char* what, std::string_view key) const {
    // One line per store is enough; a full disk would otherwise flood the log every frame.
    if (writeErrorLogged_) return;
    writeErrorLogged_ = true;
    log::Write(LogLevel::Error, kTag,
               Str("cannot ", what, " '", key, "' in '", file_.string(),
                   "': ", impl_->db ? sqlite3_errmsg(impl_->db) : "no database"));
}

void Preferences::SetInt(std::string_view key, int value) {
    if (!impl_->db) return;
    sqlite3_stmt* s = impl_->set.get();
    BindKey(s, 1, key);
    sqlite3_bind_int64(s, 2, value);
    if (sqlite3_step(s) != SQLITE_DONE) ReportWriteError("set", key);
}

void Preferences::SetFloat(std::string_view key, float value) {
    if (!impl_->db) return;
    sqlite3_stmt* s = impl_->set.get();
    BindKey(s, 1, key);
    // Widening a float to double is exact, so GetFloat's cast gives back the same float. SQLite
    // stores NaN as NULL, which then reads as the default.
    sqlite3_bind_double(s, 2, static_cast<double>(value));
    if (sqlite3_step(s) != SQLITE_DONE) ReportWriteError("set", key);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    if (!impl_->db) return;
    sqlite3_stmt* s = impl_->set.get();
    BindKey(s, 1, key);
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_DONE) ReportWriteError("set", key);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    if (!impl_->db) return defaultValue;
    sqlite3_stmt* s = impl_->get.get();
    BindKey(s, 1, key);
    // Nothing is converted between types: 3.0 stored by SetFloat is SQLITE_FLOAT, so GetInt gives
    // its default, not 3.
    if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_type(s, 0) != SQLITE_INTEGER) return defaultValue;
    sqlite3_int64 v = sqlite3_column_int64(s, 0);
    // SQLite integers have 64 bits. With a 32-bit int, a stored 2147483648 is one above the
    // maximum and gives the default instead of wrapping.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    if (!impl_->db) return defaultValue;
    sqlite3_stmt* s = impl_->get.get();
    BindKey(s, 1, key);
    if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_type(s, 0) != SQLITE_FLOAT) return defaultValue;
    return static_cast<float>(sqlite3_column_double(s, 0));
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    if (!impl_->db) return std::string(defaultValue);
    sqlite3_stmt* s = impl_->get.get();
    BindKey(s, 1, key);
    if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_type(s, 0) != SQLITE_TEXT)
        return std::string(defaultValue);
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // The byte count, asked for after the text, keeps embedded zero bytes: a three-byte value with
    // a zero in the middle comes back whole.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
}

bool Preferences::HasKey(std::string_view key) const {
    if (!impl_->db) return false;
    sqlite3_stmt* s = impl_->has.get();
    BindKey(s, 1, key);
    // The value's type is not looked at, so this can be true while a typed getter still returns
    // its default.
    return sqlite3_step(s) == SQLITE_ROW;
}

Preferences::Type Preferences::TypeOf(std::string_view key) const {
    if (!impl_->db) return Type::None;
    sqlite3_stmt* s = impl_->get.get();
    BindKey(s, 1, key);
    if (sqlite3_step(s) != SQLITE_ROW) return Type::None;
    switch (sqlite3_column_type(s, 0)) {
        case SQLITE_INTEGER:
            return Type::Int;
        case SQLITE_FLOAT:
            return Type::Float;
        case SQLITE_TEXT:
            return Type::String;
        default:
            return Type::Other;
    }
}

void Preferences::DeleteKey(std::string_view key) {
    if (!impl_->db) return;
    sqlite3_stmt* s = impl_->del.get();
    BindKey(s, 1, key);
    if (sqlite3_step(s) != SQLITE_DONE) ReportWriteError("delete", key);
}

void Preferences::DeleteAll() {
    if (!impl_->db) return;
    // Removes the rows but keeps the table, so the prepared statements go on working. The "*" is
    // only for the log.
    if (sqlite3_step(impl_->delAll.get()) != SQLITE_DONE) ReportWriteError("delete", "*");
}

// Writes nothing; it turns the store's state into a Status. Read-only is tested first because such
// a store may have no database open, and the next message would hide the real reason. A store in
// memory fails here even when its writes succeeded.
Status Preferences::Save() {
    if (readOnly_) return Status::Fail("preferences '" + file_.string() + "' are open read-only");
    if (!impl_->db) return Status::Fail("no preferences store is open for '" + file_.string() + "'");
    if (impl_->inMemory)
        return Status::Fail("preferences are in memory only ('" + file_.string() + "' unusable)");
    if (writeErrorLogged_) return Status::Fail("a write to '" + file_.string() + "' failed earlier");
    return Status::Ok();
}

std::vector<std::string> Preferences::Keys() const {
    std::vector<std::string> out;
    if (!impl_->db) return out;
    // SQLite's default order compares bytes, so "B" comes before "a".
    sqlite3_stmt* s = impl_->all.get();
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    return out;
}

std::string Preferences::DumpJson(int indent) const {
    nlohmann::json out = nlohmann::json::object();
    if (impl_->db) {
        // Shares this statement with Keys; get() rewinds it, so each listing starts at the first
        // row.
        sqlite3_stmt* s = impl_->all.get();
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            nlohmann::json entry;
            switch (sqlite3_column_type(s, 1)) {
                case SQLITE_INTEGER:
                    // Two-element lists that begin with a string make nlohmann build an object
                    // here, not an array. The full 64-bit value is shown, even one that GetInt
                    // would refuse.
                    entry = {{"type", "int"}, {"value", sqlite3_column_int64(s, 1)}};
                    break;
                case SQLITE_FLOAT:
                    entry = {{"type", "float"}, {"value", sqlite3_column_double(s, 1)}};
                    break;
                case SQLITE_TEXT: {
                    auto v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                    entry = {{"type", "string"},
                             {"value", std::string(v, static_cast<size_t>(sqlite3_column_bytes(s, 1)))}};
                    break;
                }
                case SQLITE_NULL:
                    entry = {{"type", "null"}, {"value", nullptr}};
                    break;
                default:
                    // JSON has no form for raw bytes, so only their number is given.
                    entry = {{"type", "blob"}, {"bytes", sqlite3_column_bytes(s, 1)}};
                    break;
            }
            out[key] = std::move(entry);
        }
    }
    // Strings typed in by players need not be valid UTF-8; never throw over them.
    return out.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform
