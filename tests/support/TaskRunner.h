#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavelin::test {

/// Starts a task and hands back a slot that holds its result once it has finished; tests
/// advance the virtual clock in between.
template <typename T> std::shared_ptr<std::optional<T>> launch(QCoro::Task<T> task) {
    auto out = std::make_shared<std::optional<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> slot) -> QCoro::Task<> {
        slot->emplace(co_await std::move(t));
    }(std::move(task), out);
    return out;
}

inline std::shared_ptr<bool> launch(QCoro::Task<> task) {
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<> t, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        co_await std::move(t);
        *flag = true;
    }(std::move(task), done);
    return done;
}

} // namespace tavelin::test
