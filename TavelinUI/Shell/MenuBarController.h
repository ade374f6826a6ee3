#pragma once

#include "Client/FreeBudsClient.h"
#include "Model/StatusLabel.h"
#include "Settings/SettingsStore.h"
#include "Shell/BatteryNotifier.h"
#include "Shell/GlobalHotKey.h"
#include "Shell/PanelPlacement.h"
#include "Shell/TrayClick.h"
#include "Shell/TrayItem.h"
#include "Shell/ViewMaker.h"
#ifndef Q_MOC_RUN
#include "Support/Clock.h"
#endif

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace tavelin {

class ClientModel;
class SettingsModel;

/// The front end's one long-lived object. It owns the tray item and what it shows, the
/// panel that drops down under it (a frameless window around the panel body), the
/// settings window (made on first use), the chrome of both (plain or glass), the global hot
/// key and the low-battery notifier, and keeps them in step with the client's state and the
/// user's settings. Everything runs on the main thread.
///
/// Where the desktop has no tray, the panel is an ordinary framed window instead, shown at
/// start; starting the program again shows it.
class MenuBarController : public QObject {
    Q_OBJECT
public:
    static inline const QString hotKeyDefaultsKey = QStringLiteral("ancHotKey");
    static inline const QString hotKeyFailedDefaultsKey = QStringLiteral("ancHotKeyRefused");
    static inline const QString showBatteryKey = QStringLiteral("showBatteryInMenuBar");
    static inline const QString themeKey = QStringLiteral("appTheme");

    static constexpr qreal plainRadius = 14;
    static constexpr qreal glassRadius = 24;

    /// What the controller drives on the desktop; it owns all three.
    struct Backends {
        /// Required.
        std::unique_ptr<TrayItem> tray;
        /// None: the desktop's own.
        std::unique_ptr<GlobalHotKey> hotKey;
        /// None: one that posts to the desktop's notification server.
        std::unique_ptr<BatteryNotifier> batteryNotifier;
    };

    struct Options {
        /// Starts the client as the last step of creation.
        bool startClient = true;
        /// The panel's content: the panel body.
        QUrl panelContent = defaultPanelContent();
        /// The settings window's content.
        QUrl settingsContent = defaultSettingsContent();
        /// The user's settings; the process-wide store when null.
        std::shared_ptr<SettingsStore> settings;
        /// Where the pointer is, for a tray that does not tell where its item is.
        std::function<QPoint()> pointer;
        /// Makes the views when a window is first wanted; without it no window opens.
        ViewMaker::Factory views;
    };

    MenuBarController(FreeBudsClient& client, Clock& clock, Backends backends, Options options,
                      QObject* parent = nullptr);
    ~MenuBarController() override;

    static QUrl defaultPanelContent();
    /// The settings view when the program has one, else a placeholder.
    static QUrl defaultSettingsContent();
    /// The stored "appTheme" is "glass".
    static bool isGlassTheme(const SettingsStore& settings);

    void showPanel();
    void hidePanel();
    /// Hides the panel and shows the settings window, made on first use.
    void showSettings(const QString& page = {});
    /// A click on the tray item.
    void trayClicked(TrayClick click);

    FreeBudsClient& client() const { return client_; }
    bool isPanelVisible() const;
    /// The panel is an ordinary framed window (the desktop has no tray).
    bool isPanelFramed() const { return framed_; }
    QRect panelFrame() const;
    /// Where the tray item is; nothing when the tray does not tell.
    std::optional<QRect> statusItemFrame() const;
    bool isSettingsVisible() const;
    /// What the tray item shows now.
    const StatusLabel& label() const { return label_; }
    /// The chrome last applied to the panel (none before the first).
    std::optional<bool> panelIsGlass() const { return panelIsGlass_; }
    std::optional<bool> settingsIsGlass() const { return settingsIsGlass_; }

    /// None until the panel is first shown.
    QWindow* panelWindow() const { return panel_.get(); }
    /// None until the settings window is first shown.
    QWindow* settingsWindow() const { return settings_.get(); }
    /// The window that asks about a shared equalizer profile; none until the first link.
    QWindow* profilePromptWindow() const { return profilePrompt_.get(); }
    /// None until the panel or the settings window is first shown.
    QObject* engine() const { return views_ ? views_->engine() : nullptr; }
    /// The client as the views see it.
    ClientModel& clientModel() const { return *clientModel_; }

signals:
    /// The user asked to quit the program (from the panel or the settings window).
    void quitRequested();

private slots:
    void panelEscape();
    void panelClose();
    void panelWantsSettings(const QString& page);
    void panelContentResized();
    void settingsClose();
    void settingsContentResized();
    void windowQuit();

private:
    void updateLabel();
    void paintTrayIcon();
    void applyPanelChrome();
    void applySettingsChrome();
    void applyHotKey();
    void quickToggleNoiseControl();
    void settingChanged();
    /// Shows the shared-profile prompt while the client model has something to ask, and
    /// hides it after.
    void sharedProfilePromptChanged();
    void focusWindowChanged(QWindow* window);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void panelVisibilityChanged(bool visible);
    void reshapePanel(std::optional<QSize> size = std::nullopt);
    void setPanelFramed(bool framed);
    std::unique_ptr<QWindow> makeWindow(const QString& file, const QVariantMap& properties);
    /// Makes the panel's window on first use; false when it cannot be made.
    bool ensurePanel();
    std::optional<QRectF> visibleArea(const QRect& near) const;
    Clock::Duration sinceHidden() const;

    FreeBudsClient& client_;
    Clock& clock_;
    Backends backends_;
    Options options_;
    std::shared_ptr<SettingsStore> store_;

    std::unique_ptr<SettingsModel> settingsModel_;
    std::unique_ptr<ClientModel> clientModel_;
    std::unique_ptr<ViewMaker> views_;
    // Declared after the views' maker, so they go before its engine.
    std::unique_ptr<QWindow> panel_;
    std::unique_ptr<QWindow> settings_;
    std::unique_ptr<QWindow> profilePrompt_;

    StatusLabel label_;
    bool labelShown_ = false;
    bool framed_ = false;
    bool panelHadFocus_ = false;
    /// The tray's edge when the panel was last placed; its content's size changes keep the
    /// panel's side facing it in place.
    PanelPlacement::Edge panelEdge_ = PanelPlacement::Edge::top;
    std::optional<bool> panelIsGlass_;
    std::optional<bool> settingsIsGlass_;
    std::optional<QString> appliedHotKeyText_;
    std::optional<Clock::MonotonicTime> lastHidden_;
};

} // namespace tavelin
