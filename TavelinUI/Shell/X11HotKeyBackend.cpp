#include "Shell/X11HotKeyBackend.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace tavelin {

std::unique_ptr<X11HotKeyBackend> X11HotKeyBackend::forApplication() {
#if QT_CONFIG(xcb)
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr) {
        return nullptr;
    }
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    return std::make_unique<X11HotKeyBackend>(x11->connection());
#else
    return nullptr;
#endif
}

X11HotKeyBackend::X11HotKeyBackend(xcb_connection_t* connection) : grab_(connection) {}

X11HotKeyBackend::~X11HotKeyBackend() {
    if (installed_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void X11HotKeyBackend::listen(std::function<void()> onPress) {
    onPress_ = std::move(onPress);
    if (!installed_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        installed_ = true;
    }
}

bool X11HotKeyBackend::grab(const HotKeySpec& spec) {
    const std::optional<X11HotKey> key = X11HotKey::from(spec);
    return key && grab_.grab(*key);
}

void X11HotKeyBackend::ungrab() {
    grab_.ungrab();
}

bool X11HotKeyBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !grab_.isPress(message)) {
        return false;
    }
    if (onPress_) {
        onPress_();
    }
    // The press was meant for us alone: Qt has no window to give it to.
    return true;
}

} // namespace tavelin
