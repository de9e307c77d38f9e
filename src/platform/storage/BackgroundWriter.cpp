#include "platform/storage/BackgroundWriter.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/storage/AtomicFile.h"

namespace platform {

struct BackgroundWriter::State {
    struct File {
        std::filesystem::path path;  // as written; made once per file
        std::string bytes;       // the latest bytes asked for, while `waiting`
        std::vector<Done> done;  // of every request those bytes answer
        bool waiting = false;    // queued, not yet taken by the thread
        bool running = false;    // being written now
        Status last;             // of the last write done
    };

    mutable std::mutex mutex;
    std::condition_variable wake;       // the thread: work arrived
    std::condition_variable progress;   // flushers: a write ended
    std::map<std::string, File> files;  // never erased from: few files, each keeps its last status
    std::vector<File*> queue;           // files waiting, in the order first asked
    int running = 0;
    Counters counters;
    bool started = false;
    std::thread::id threadId;
    pid_t owner = 0;  // the process whose thread it is (a forked child has none)
    // The path last asked for and its key: saves go to the same file again and again.
    std::string lastSpelling, lastKey;
    // The thread's own: the bytes and callbacks of the write it is doing. Swapped with a
    // file's, so both keep their room and a save in play takes no block.
    std::string writing;
    std::vector<Done> writingDone;

    File& FileFor(const std::filesystem::path& path);

    void Loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return !queue.empty(); });
            File& f = *queue.front();
            queue.erase(queue.begin());
            writing.swap(f.bytes);
            f.bytes.clear();
            writingDone.swap(f.done);
            f.done.clear();
            f.waiting = false;
            f.running = true;
            ++running;
            lock.unlock();

            Status status = WriteFileAtomic(f.path, writing);
            for (auto& d : writingDone)
                if (d) d(status);
            writingDone.clear();

            lock.lock();
            f.running = false;
            f.last = std::move(status);
            --running;
            ++counters.written;
            if (!f.last) ++counters.failed;
            progress.notify_all();
        }
    }

    // Waiting on the writer's own thread (from a Done callback), or in a forked child
    // that has no writer thread, would never end.
    bool CanWait() const { return started && owner == ::getpid() && std::this_thread::get_id() != threadId; }
};

namespace {
// One key per file however its path was spelt ("a/./b" and "a/b").
std::string Key(const std::filesystem::path& path) {
    return path.lexically_normal().string();
}
}  // namespace

BackgroundWriter::BackgroundWriter() : s_(new State) {}

BackgroundWriter& BackgroundWriter::Get() {
    // Never destroyed, so that destructors running at exit can still save through it;
    // the exit hook writes whatever is left before the process ends.
    static BackgroundWriter* writer = [] {
        auto* w = new BackgroundWriter();
        std::atexit([] { Get().Flush(); });
        return w;
    }();
    return *writer;
}

BackgroundWriter::State::File& BackgroundWriter::State::FileFor(const std::filesystem::path& path) {
    if (path.native() != lastSpelling) {
        lastSpelling = path.native();
        lastKey = Key(path);
    }
    auto it = files.find(lastKey);
    if (it == files.end()) {
        it = files.emplace(lastKey, File{}).first;
        it->second.path = path;
        it->second.done.reserve(4);
        queue.reserve(files.size());
    }
    return it->second;
}

template <class Put>
void BackgroundWriter::Enqueue(const std::filesystem::path& path, std::string_view view, Put&& put, Done& done) {
    std::unique_lock lock(s_->mutex);
    ++s_->counters.requested;
    if (s_->started && s_->owner != ::getpid()) {
        // A forked child: its copy of the writer has no thread, so it writes here.
        lock.unlock();
        Status st = WriteFileAtomic(path, view);
        if (done) done(st);
        return;
    }
    State::File& f = s_->FileFor(path);
    if (f.waiting) {
        ++s_->counters.folded;
    } else {
        f.waiting = true;
        s_->queue.push_back(&f);
    }
    put(f.bytes);
    if (done) f.done.push_back(std::move(done));
    if (!s_->started) {
        // Lives as long as the process; it only ever sleeps when there is nothing to write.
        std::thread t([s = s_] { s->Loop(); });
        s_->threadId = t.get_id();
        s_->owner = ::getpid();
        s_->started = true;
        t.detach();
    }
    s_->wake.notify_one();
}

void BackgroundWriter::Write(const std::filesystem::path& path, std::string bytes, Done done) {
    Enqueue(path, bytes, [&bytes](std::string& into) { into = std::move(bytes); }, done);
}

void BackgroundWriter::WriteCopy(const std::filesystem::path& path, std::string_view bytes, Done done) {
    Enqueue(path, bytes, [bytes](std::string& into) { into.assign(bytes); }, done);
}

void BackgroundWriter::Flush() {
    std::unique_lock lock(s_->mutex);
    if (!s_->CanWait()) return;
    s_->progress.wait(lock, [&] { return s_->queue.empty() && s_->running == 0; });
}

Status BackgroundWriter::Flush(const std::filesystem::path& path) {
    std::unique_lock lock(s_->mutex);
    auto it = s_->files.find(Key(path));
    if (it == s_->files.end()) return Status::Ok();
    const State::File& f = it->second;
    if (s_->CanWait()) s_->progress.wait(lock, [&] { return !f.waiting && !f.running; });
    return f.last;
}

bool BackgroundWriter::Pending(const std::filesystem::path& path) const {
    std::lock_guard lock(s_->mutex);
    auto it = s_->files.find(Key(path));
    return it != s_->files.end() && (it->second.waiting || it->second.running);
}

BackgroundWriter::Counters BackgroundWriter::counters() const {
    std::lock_guard lock(s_->mutex);
    return s_->counters;
}

}  // namespace platform
