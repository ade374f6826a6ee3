#pragma once

#include "Client/RequestError.h"
#include "Link/HuaweiPacket.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <variant>

namespace tavelin {

/// The answer to a request, or why there is none.
class RequestResult {
public:
    RequestResult(HuaweiPacket packet) : value_(std::move(packet)) {}
    RequestResult(RequestError error) : value_(std::move(error)) {}
    RequestResult(ClientError error) : value_(RequestError(error)) {}

    bool ok() const { return std::holds_alternative<HuaweiPacket>(value_); }
    const HuaweiPacket& packet() const { return std::get<HuaweiPacket>(value_); }
    const RequestError& error() const { return std::get<RequestError>(value_); }

private:
    std::variant<HuaweiPacket, RequestError> value_;
};

/// A one-shot slot that a suspended request waits on. Whoever resolves it first wins;
/// later resolutions are ignored, so a waiter is resumed exactly once.
class PendingAnswer {
public:
    void resolve(RequestResult result) {
        if (result_) {
            return;
        }
        result_ = std::move(result);
        if (auto h = std::exchange(handle_, {})) {
            h.resume();
        }
    }
    bool resolved() const { return result_.has_value(); }

    struct Awaiter {
        std::shared_ptr<PendingAnswer> slot;
        bool await_ready() const noexcept { return slot->result_.has_value(); }
        void await_suspend(std::coroutine_handle<> h) noexcept { slot->handle_ = h; }
        RequestResult await_resume() const { return *slot->result_; }
    };

private:
    std::optional<RequestResult> result_;
    std::coroutine_handle<> handle_;
};

inline PendingAnswer::Awaiter operator co_await(const std::shared_ptr<PendingAnswer>& slot) {
    return PendingAnswer::Awaiter{slot};
}

} // namespace tavelin
