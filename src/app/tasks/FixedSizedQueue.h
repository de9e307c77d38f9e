#pragma once
#include <deque>
#include <mutex>
#include <vector>

// A thread-safe queue that keeps only the newest `Limit` entries.
template <class T>
class FixedSizedQueue {
public:
    // 0 until set: the owner sets it before use.
    int Limit() const {
        std::lock_guard lock(_lockObject);
        return limit_;
    }
    void SetLimit(int limit) {
        std::lock_guard lock(_lockObject);
        limit_ = limit;
        Trim();
    }

    void Enqueue(T item) {
        std::lock_guard lock(_lockObject);
        q.push_back(std::move(item));
        Trim();
    }
    void Clear() {
        std::lock_guard lock(_lockObject);
        q = {};
    }
    // A copy in insertion order, safe to read while others enqueue.
    std::vector<T> GetReadOnlyCollection() const {
        std::lock_guard lock(_lockObject);
        return std::vector<T>(q.begin(), q.end());
    }

private:
    void Trim() {
        while (static_cast<long>(q.size()) > static_cast<long>(limit_ < 0 ? 0 : limit_) && !q.empty())
            q.pop_front();
    }
    std::deque<T> q;
    mutable std::mutex _lockObject;
    int limit_ = 0;
};
