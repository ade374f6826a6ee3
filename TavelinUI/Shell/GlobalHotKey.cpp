#include "Shell/GlobalHotKey.h"

#include "Shell/X11HotKeyBackend.h"

#include <QMetaObject>

namespace tavelin {

namespace {

// Where no desktop-wide grab exists (Wayland, offscreen): every combination is refused.
class NoHotKeyBackend final : public HotKeyBackend {
public:
    void listen(std::function<void()>) override {}
    bool grab(const HotKeySpec&) override { return false; }
    void ungrab() override {}
};

std::unique_ptr<HotKeyBackend> platformBackend() {
    if (std::unique_ptr<HotKeyBackend> x11 = X11HotKeyBackend::forApplication()) {
        return x11;
    }
    return std::make_unique<NoHotKeyBackend>();
}

} // namespace

GlobalHotKey::GlobalHotKey(QObject* parent) : GlobalHotKey(platformBackend(), parent) {}

GlobalHotKey::GlobalHotKey(std::unique_ptr<HotKeyBackend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {}

GlobalHotKey::~GlobalHotKey() {
    // A grab left behind would take the combination from every other program for nothing.
    if (registered_) {
        backend_->ungrab();
    }
}

bool GlobalHotKey::setHotKey(std::optional<HotKeySpec> spec) {
    if (spec == registered_) {
        return true;
    }
    if (registered_) {
        backend_->ungrab();
        registered_.reset();
    }
    if (!spec) {
        return true;
    }
    if (!listening_) {
        listening_ = true;
        // The press arrives inside the dispatch of its key event; the signal goes out
        // once that is done. The back end lives and dies with this object, and a queued
        // call to a destroyed object is dropped.
        backend_->listen([this] {
            QMetaObject::invokeMethod(this, &GlobalHotKey::pressed, Qt::QueuedConnection);
        });
    }
    if (!backend_->grab(*spec)) {
        return false;
    }
    registered_ = spec;
    return true;
}

} // namespace tavelin
