#pragma once

#include "Platform/XcbKeyGrab.h"
#include "Shell/HotKeyBackend.h"

#include <QAbstractNativeEventFilter>

#include <functional>
#include <memory>

struct xcb_connection_t;

namespace tavelin {

/// The hot key on an X server: a grab on the root window, whose presses are picked out of
/// the X events that Qt dispatches on the main thread.
class X11HotKeyBackend final : public HotKeyBackend, public QAbstractNativeEventFilter {
public:
    /// On the X server Qt's GUI application talks to, over Qt's own connection, so it must
    /// go before the application object does. Nothing when the application runs on another
    /// windowing system (or is no GUI application).
    static std::unique_ptr<X11HotKeyBackend> forApplication();

    /// On `connection`, which must outlive the back end; its events must reach the
    /// application's native event filters, as Qt's own connection's do.
    explicit X11HotKeyBackend(xcb_connection_t* connection);
    ~X11HotKeyBackend() override;
    X11HotKeyBackend(const X11HotKeyBackend&) = delete;
    X11HotKeyBackend& operator=(const X11HotKeyBackend&) = delete;

    void listen(std::function<void()> onPress) override;
    bool grab(const HotKeySpec& spec) override;
    void ungrab() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    XcbKeyGrab grab_;
    std::function<void()> onPress_;
    bool installed_ = false;
};

} // namespace tavelin
