#pragma once
#include <functional>
#include <future>
#include <stdexcept>
#include <string>

// Thrown work can carry an error id, reported with its message.
class TaskError : public std::runtime_error {
public:
    TaskError(const std::string& message, std::string errorId)
        : std::runtime_error(message), ErrorId(std::move(errorId)) {}
    std::string ErrorId;
};

// Background work off the main thread; failures are logged, never thrown back.
// The work must not touch engine objects. Dropping the returned result never waits
// for the work: the main thread goes on at once.
class AsyncRun {
public:
    // Runs `function` on a new thread; a failure logs
    // "Task Exception: <message>, ErrorId: <id>" and the task still completes.
    static std::shared_future<void> StartFunction(std::function<void()> function);
    // Waits `delay` seconds (the fraction kept, to the millisecond), then calls `action`.
    static std::shared_future<void> Delayed(std::function<void()> action, float delay);
    // Waits `delay` milliseconds, then calls `action`; an exception fails the task.
    static std::shared_future<void> DelayedFunc(std::function<void()> action, int delay);
};
