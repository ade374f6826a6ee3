#pragma once

#include "HandOverMessage.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

namespace tavelin {

class BlueZModel;
class FreeBudsClient;
class MenuBarController;
class NoiseControlIntents;
class SystemClock;
class UrlRouter;

/// The running program: it makes and owns the device client, the menu-bar controller, the
/// URL router and the desktop actions for the life of the process, answers later starts of
/// the program, and shuts the client down at the end.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    /// Makes the client over the real Bluetooth environment and the controller (which starts
    /// the client), offers the desktop actions on the session bus and, when asked, connects
    /// the earbuds to this computer.
    void launch(bool connectEarbuds);
    /// A later start of the program: shows the panel, or opens its URLs.
    void handOver(const tavelin::HandOverMessage& message);
    /// URLs to open, one after the other.
    void openURLs(const QList<QUrl>& urls);
    /// Shuts the client down (stops its timers, saves its records, closes the channel).
    void shutdown();

signals:
    void quitRequested();

private:
    bool confirmAudioHere();
    /// Offers to add the equalizer profile of a share link; ignores any other URL.
    void offerSharedProfile(const QUrl& url);

    std::unique_ptr<SystemClock> clock_;
    std::shared_ptr<BlueZModel> bluez_;
    std::unique_ptr<FreeBudsClient> client_;
    std::unique_ptr<MenuBarController> controller_;
    std::unique_ptr<UrlRouter> router_;
    std::unique_ptr<NoiseControlIntents> intents_;
};

} // namespace tavelin
