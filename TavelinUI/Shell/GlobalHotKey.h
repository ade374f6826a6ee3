#pragma once

#include "Client/HotKeySpec.h"
#include "Shell/HotKeyBackend.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tavelin {

/// One system-wide keyboard shortcut: while a combination is registered, each press of it
/// emits `pressed`, whichever program has the focus. On a desktop without X11 (Wayland)
/// every registration is refused.
class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    /// On the windowing system the application runs on; it must go before the
    /// application object does.
    explicit GlobalHotKey(QObject* parent = nullptr);
    /// On the given back end (tests).
    explicit GlobalHotKey(std::unique_ptr<HotKeyBackend> backend, QObject* parent = nullptr);
    /// Lets go of the registered combination.
    ~GlobalHotKey() override;

    /// Makes `spec` the registered combination, or registers none when it is absent.
    /// True when registered or cleared (also when `spec` is already the registered one,
    /// which touches nothing); false only when the system refuses the combination, and
    /// then none is registered: the one registered before is not restored.
    bool setHotKey(std::optional<HotKeySpec> spec);

    /// The combination currently registered.
    std::optional<HotKeySpec> registered() const { return registered_; }

signals:
    /// A press of the registered combination, delivered after its key event has been
    /// handled.
    void pressed();

private:
    std::unique_ptr<HotKeyBackend> backend_;
    std::optional<HotKeySpec> registered_;
    bool listening_ = false;
};

} // namespace tavelin
