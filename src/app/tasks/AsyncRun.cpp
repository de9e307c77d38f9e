/*
 * Runs work on detached threads and reports completion through a shared future. StartFunction and
 * Delayed log what the work throws and still complete normally, while DelayedFunc keeps the
 * exception in the future for whoever calls get. Callbacks run on the new thread, so whatever they
 * capture must stay valid until they finish.
 */
#include "app/tasks/AsyncRun.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <thread>

#include "platform/core/Log.h"

namespace {

// A detached thread and a promise: unlike std::async's future, the result handed back
// does not wait for the work when the caller drops it.
std::shared_future<void> Detached(std::function<void()> work) {
    // Shared with the thread, so the promise outlives this call.
    auto promise = std::make_shared<std::promise<void>>();
    std::shared_future<void> result = promise->get_future().share();
    std::thread([promise, work = std::move(work)] {
        try {
            if (work) work();
            promise->set_value();
        } catch (...) {
            // An exception leaving a thread function would end the program, so it is stored in the
            // future instead.
            promise->set_exception(std::current_exception());
        }
    }).detach();
    return result;
}

}  // namespace

std::shared_future<void> AsyncRun::StartFunction(std::function<void()> function) {
    return Detached([function = std::move(function)] {
        try {
            if (function) function();
        } catch (const TaskError& e) {
            // TaskError is caught ahead of its base std::exception; in the other order its ErrorId
            // would be lost.
            platform::log::Error(std::string("Task Exception: ") + e.what() + ", ErrorId: " + e.ErrorId);
        } catch (const std::exception& e) {
            platform::log::Error(std::string("Task Exception: ") + e.what() + ", ErrorId: ");
        } catch (...) {
            platform::log::Error("Task Exception: unknown, ErrorId: ");
        }
    });
}

std::shared_future<void> AsyncRun::Delayed(std::function<void()> action, float delay) {
    // 1.25 seconds becomes 1250 ms; a zero or negative delay becomes 0.
    int ms = delay > 0 ? static_cast<int>(std::lround(delay * 1000.0f)) : 0;
    return StartFunction([action = std::move(action), ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        if (action) action();
    });
}

std::shared_future<void> AsyncRun::DelayedFunc(std::function<void()> action, int delay) {
    return Detached([action = std::move(action), delay] {
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        if (action) action();
    });
}
