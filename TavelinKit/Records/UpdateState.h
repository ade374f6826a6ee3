#pragma once

#include <QString>

namespace tavelin {

/// The outcome of the last step of the update flow, as the views show it. Five cases carry
/// the offered version, `failed` carries the message shown to the user.
struct UpdateState {
    enum class Kind {
        idle,
        checking,
        upToDate,
        available,
        downloading,
        ready,
        installing,
        openedInstaller,
        failed,
    };

    Kind kind = Kind::idle;
    /// The version for the cases that carry one, the message for `failed`, else empty.
    QString text;

    static UpdateState idle() { return {Kind::idle, {}}; }
    static UpdateState checking() { return {Kind::checking, {}}; }
    static UpdateState upToDate() { return {Kind::upToDate, {}}; }
    static UpdateState available(const QString& version) { return {Kind::available, version}; }
    static UpdateState downloading(const QString& version) { return {Kind::downloading, version}; }
    static UpdateState ready(const QString& version) { return {Kind::ready, version}; }
    static UpdateState installing(const QString& version) { return {Kind::installing, version}; }
    static UpdateState openedInstaller(const QString& version) {
        return {Kind::openedInstaller, version};
    }
    static UpdateState failed(const QString& message) { return {Kind::failed, message}; }

    /// Whether the case carries a version.
    bool hasVersion() const;
    /// The version of the cases that carry one; empty otherwise.
    QString version() const { return hasVersion() ? text : QString(); }
    /// The message of `failed`; empty otherwise.
    QString message() const { return kind == Kind::failed ? text : QString(); }

    bool operator==(const UpdateState&) const = default;
};

/// The case's name as written in code ("upToDate", "openedInstaller").
QString name(UpdateState::Kind kind);

} // namespace tavelin
