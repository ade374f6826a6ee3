#pragma once

#include <QByteArray>

#include <memory>
#include <mutex>
#include <thread>

namespace tavelin {

/// The Play/Pause media key (XF86AudioPlay), pressed through the X server's XTest extension
/// so that it reaches whichever application listens for it. One connection to the display
/// is kept open and reused; it is opened again, on a thread of its own, only after it broke
/// or the keyboard map changed. Checking and pressing never wait for the X server.
class XTestMediaKey {
public:
    /// `display` is an X display name such as ":0", empty for $DISPLAY. Nothing is opened
    /// yet.
    explicit XTestMediaKey(QByteArray display = {});
    ~XTestMediaKey();
    XTestMediaKey(const XTestMediaKey&) = delete;
    XTestMediaKey& operator=(const XTestMediaKey&) = delete;

    /// Opens the connection and waits for the X server's answers: for the program's start,
    /// so that the first check already tells the truth.
    void openNow();

    /// Whether the display offers XTest, as far as the open connection knows. Without a
    /// working connection it answers false and opens one in the background.
    bool isAvailable();

    /// Presses and releases the key once, with nothing between; false when it cannot be
    /// sent (no display, no XTest, no key code for the key in the keyboard map).
    bool sendPlayPause();

    /// The instance the automation's seams use; none until the program sets one.
    static XTestMediaKey* shared();
    static void setShared(XTestMediaKey* keys);

private:
    struct Connection;

    /// With the lock held: drops a broken connection and starts a new one if none is
    /// being opened; the current connection, possibly none.
    std::shared_ptr<Connection> usable();
    void openInBackground();

    QByteArray display_;
    std::mutex mutex_;
    std::shared_ptr<Connection> connection_;
    std::thread opener_;
    bool opening_ = false;
};

} // namespace tavelin
