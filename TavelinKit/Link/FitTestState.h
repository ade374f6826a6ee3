#pragma once

#include "Link/FitQuality.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace tavelin {

/// The published state of the ear-tip fit test. Only `finished` carries results, one per
/// ear; two states are equal when their case and (for `finished`) both results are equal.
class FitTestState {
    Q_GADGET
    Q_PROPERTY(QString kind READ kindName)
    Q_PROPERTY(QVariant left READ leftVariant)
    Q_PROPERTY(QVariant right READ rightVariant)

public:
    enum class Case {
        /// No test is running and none has a result to show.
        idle,
        /// The test tone plays and results are awaited.
        running,
        /// The earbuds reported too much ambient noise.
        noisy,
        /// Refused: not both earbuds are in the ears.
        needsBothInEar,
        /// Refused: the computer's sound does not go to the earbuds.
        needsSoundOutput,
        /// No result came in time, or the earbuds' link went down during the test.
        failed,
        /// Both results are in.
        finished,
    };

    constexpr FitTestState() = default;

    static constexpr FitTestState idle() { return FitTestState(Case::idle); }
    static constexpr FitTestState running() { return FitTestState(Case::running); }
    static constexpr FitTestState noisy() { return FitTestState(Case::noisy); }
    static constexpr FitTestState needsBothInEar() { return FitTestState(Case::needsBothInEar); }
    static constexpr FitTestState needsSoundOutput() {
        return FitTestState(Case::needsSoundOutput);
    }
    static constexpr FitTestState failed() { return FitTestState(Case::failed); }
    static constexpr FitTestState finished(FitQuality left, FitQuality right) {
        FitTestState state(Case::finished);
        state.left_ = left;
        state.right_ = right;
        return state;
    }

    constexpr Case kind() const { return case_; }
    /// The left ear's result; present only when finished.
    constexpr std::optional<FitQuality> left() const { return left_; }
    /// The right ear's result; present only when finished.
    constexpr std::optional<FitQuality> right() const { return right_; }

    QString kindName() const;
    QVariant leftVariant() const { return left_ ? QVariant(name(*left_)) : QVariant(); }
    QVariant rightVariant() const { return right_ ? QVariant(name(*right_)) : QVariant(); }

    bool operator==(const FitTestState&) const = default;

private:
    constexpr explicit FitTestState(Case kind) : case_(kind) {}

    Case case_ = Case::idle;
    std::optional<FitQuality> left_;
    std::optional<FitQuality> right_;
};

/// The case's name: "idle", "running", "noisy", "needsBothInEar", "needsSoundOutput",
/// "failed" or "finished".
QString name(FitTestState::Case kind);

} // namespace tavelin
