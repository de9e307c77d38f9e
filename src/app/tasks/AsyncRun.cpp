#include "app/tasks/AsyncRun.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/Log.h"

std::shared_future<void> AsyncRun::StartFunction(std::function<void()> function) {
    return std::async(
               std::launch::async,
               [function = std::move(function)] {
                   try {
                       if (function) function();
                   } catch (const TaskError& e) {
                       platform::log::Error(std::string("Task Exception: ") + e.what() +
                                            ", ErrorId: " + e.ErrorId);
                   } catch (const std::exception& e) {
                       platform::log::Error(std::string("Task Exception: ") + e.what() + ", ErrorId: ");
                   } catch (...) {
                       platform::log::Error("Task Exception: unknown, ErrorId: ");
                   }
               })
        .share();
}

std::shared_future<void> AsyncRun::Delayed(std::function<void()> action, float delay) {
    int ms = delay > 0 ? static_cast<int>(std::lround(delay * 1000.0f)) : 0;
    return StartFunction([action = std::move(action), ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        if (action) action();
    });
}

std::shared_future<void> AsyncRun::DelayedFunc(std::function<void()> action, int delay) {
    return std::async(std::launch::async,
                      [action = std::move(action), delay] {
                          if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                          if (action) action();
                      })
        .share();
}
