#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

// A value or an error message, for operations whose failure the caller handles
// (files, folders, data read from outside).
template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
    static Result Fail(std::string message) {
        Result r;
        r.error_ = std::move(message);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

    T& value() {
        if (!value_) throw std::logic_error("Result has no value: " + error_);
        return *value_;
    }
    const T& value() const {
        if (!value_) throw std::logic_error("Result has no value: " + error_);
        return *value_;
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }

private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

// Success or an error message.
class Status {
public:
    Status() = default;
    static Status Ok() { return {}; }
    static Status Fail(std::string message) {
        Status s;
        s.failed_ = true;
        s.error_ = std::move(message);
        return s;
    }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    bool failed_ = false;
    std::string error_;
};

}  // namespace platform
