#include "platform/storage/BackgroundWriter.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/storage/AtomicFile.h"

namespace platform {

struct BackgroundWriter::State {
    struct File {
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
    std::deque<std::string> queue;      // files waiting, in the order first asked
    int running = 0;
    Counters counters;
    bool started = false;
    std::thread::id threadId;
    pid_t owner = 0;  // the process whose thread it is (a forked child has none)

    void Loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return !queue.empty(); });
            const std::string path = std::move(queue.front());
            queue.pop_front();
            File& f = files[path];
            std::string bytes = std::move(f.bytes);
            std::vector<Done> done = std::move(f.done);
            f.bytes.clear();
            f.done.clear();
            f.waiting = false;
            f.running = true;
            ++running;
            lock.unlock();

            Status status = WriteFileAtomic(path, bytes);
            for (auto& d : done)
                if (d) d(status);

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

void BackgroundWriter::Write(const std::filesystem::path& path, std::string bytes, Done done) {
    std::unique_lock lock(s_->mutex);
    ++s_->counters.requested;
    if (s_->started && s_->owner != ::getpid()) {
        // A forked child: its copy of the writer has no thread, so it writes here.
        lock.unlock();
        Status st = WriteFileAtomic(path, bytes);
        if (done) done(st);
        return;
    }
    const std::string key = Key(path);
    State::File& f = s_->files[key];
    if (f.waiting) {
        ++s_->counters.folded;
    } else {
        f.waiting = true;
        s_->queue.push_back(key);
    }
    f.bytes = std::move(bytes);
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
