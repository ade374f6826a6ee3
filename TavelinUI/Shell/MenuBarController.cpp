#include "Shell/MenuBarController.h"

#include "Client/HotKeySpec.h"
#include "Client/TavelinAction.h"
#include "Model/ClientModel.h"
#include "Model/SettingsModel.h"
#include "Shell/PanelPlacement.h"
#include "Shell/ShellLog.h"
#include "Shell/TrayIconPainter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QVariant>
#include <QWindow>

#include <algorithm>

namespace tavelin {

namespace {

/// A rounded rectangle as a window shape: the corners outside the radius are cut away, so
/// the panel needs no compositor for its rounded look.
QRegion roundedRegion(QSize size, int radius) {
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0) {
        return {};
    }
    radius = std::min({radius, w / 2, h / 2});
    if (radius <= 0) {
        return QRegion(0, 0, w, h);
    }
    const int d = 2 * radius;
    QRegion region(radius, 0, w - d, h);
    region += QRegion(0, radius, w, h - d);
    region += QRegion(0, 0, d, d, QRegion::Ellipse);
    region += QRegion(w - d, 0, d, d, QRegion::Ellipse);
    region += QRegion(0, h - d, d, d, QRegion::Ellipse);
    region += QRegion(w - d, h - d, d, d, QRegion::Ellipse);
    return region;
}

QSizeF contentSize(const QWindow* window) {
    return window != nullptr ? window->property("contentSize").toSizeF() : QSizeF();
}

/// The panel's size before its content has laid out.
const QSizeF panelFallbackSize(340, 200);

/// Only X11 lets a window hold the pointer; elsewhere the focus change has to do.
bool canHoldPointer() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

} // namespace

MenuBarController::MenuBarController(FreeBudsClient& client, Clock& clock, Backends backends,
                                     Options options, QObject* parent)
    : QObject(parent), client_(client), clock_(clock), backends_(std::move(backends)),
      options_(std::move(options)),
      store_(options_.settings ? options_.settings : SettingsStore::standard()) {
    Q_ASSERT(backends_.tray);
    if (!backends_.hotKey) {
        backends_.hotKey = std::make_unique<GlobalHotKey>();
    }
    if (!backends_.batteryNotifier) {
        backends_.batteryNotifier = std::make_unique<BatteryNotifier>();
    }
    if (!options_.pointer) {
        options_.pointer = [] { return QCursor::pos(); };
    }

    // The models are small and links from outside reach them at once; the views, their
    // engine and the panel's window are made when the panel or the settings window is first
    // opened: the tray item does not wait for them, and a program whose panel is never
    // opened does not carry them.
    settingsModel_ = std::make_unique<SettingsModel>(store_);
    clientModel_ = std::make_unique<ClientModel>(&client_);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &MenuBarController::focusWindowChanged);
    connect(clientModel_.get(), &ClientModel::pendingSharedProfileChanged, this,
            &MenuBarController::sharedProfilePromptChanged);
    qGuiApp->installEventFilter(this);

    TrayItem& tray = *backends_.tray;
    connect(&tray, &TrayItem::clicked, this, &MenuBarController::trayClicked);
    // The client publishes a value before it announces the change, so the label can follow
    // at once.
    connect(&client_, &FreeBudsClient::changed, this, &MenuBarController::updateLabel);
    connect(store_.get(), &SettingsStore::changed, this, &MenuBarController::settingChanged);
    connect(backends_.hotKey.get(), &GlobalHotKey::pressed, this,
            [this] { client_.perform(TavelinAction::ancToggle); });

    applyHotKey();
    updateLabel();
    tray.show();
    const bool trayAvailable = tray.isAvailable();
    qCInfo(lcShell, "tray %s", trayAvailable ? "available" : "not available");

    if (options_.startClient) {
        client_.start();
    }
    // Without a tray nothing could open the panel: it opens at once, as an ordinary window.
    if (!trayAvailable) {
        showPanel();
    }
}

MenuBarController::~MenuBarController() {
    // The windows may announce focus or visibility changes while they go; nothing here may
    // answer them any more.
    QObject::disconnect(qGuiApp, nullptr, this, nullptr);
    qGuiApp->removeEventFilter(this);
    QObject::disconnect(store_.get(), nullptr, this, nullptr);
    QObject::disconnect(&client_, nullptr, this, nullptr);
    if (panel_) {
        QObject::disconnect(panel_.get(), nullptr, this, nullptr);
    }
    if (settings_) {
        QObject::disconnect(settings_.get(), nullptr, this, nullptr);
    }
    QObject::disconnect(clientModel_.get(), nullptr, this, nullptr);
    profilePrompt_.reset();
    settings_.reset();
    panel_.reset();
    views_.reset();
}

QUrl MenuBarController::defaultPanelContent() {
    return QUrl(ViewMaker::viewRoot + QStringLiteral("MenuBody.qml"));
}

QUrl MenuBarController::defaultSettingsContent() {
    return QUrl(ViewMaker::viewRoot + QStringLiteral("SettingsView.qml"));
}

bool MenuBarController::isGlassTheme(const SettingsStore& settings) {
    return settings.stringValue(themeKey) == QStringLiteral("glass");
}

bool MenuBarController::ensurePanel() {
    if (panel_) {
        return true;
    }
    panel_ = makeWindow(QStringLiteral("PanelWindow.qml"),
                        {{QStringLiteral("contentSource"), options_.panelContent}});
    if (panel_) {
        connect(panel_.get(), SIGNAL(escapePressed()), this, SLOT(panelEscape()));
        connect(panel_.get(), SIGNAL(closeRequested()), this, SLOT(panelClose()));
        connect(panel_.get(), SIGNAL(settingsRequested(QString)), this,
                SLOT(panelWantsSettings(QString)));
        connect(panel_.get(), SIGNAL(quitRequested()), this, SLOT(windowQuit()));
        connect(panel_.get(), SIGNAL(contentSizeChanged()), this, SLOT(panelContentResized()));
        connect(panel_.get(), &QWindow::visibleChanged, this,
                &MenuBarController::panelVisibilityChanged);
        connect(panel_.get(), &QWindow::widthChanged, this, [this] { reshapePanel(); });
        connect(panel_.get(), &QWindow::heightChanged, this, [this] { reshapePanel(); });
        panel_->installEventFilter(this);
        setPanelFramed(!backends_.tray->isAvailable());
        applyPanelChrome();
    }
    return panel_ != nullptr;
}

std::unique_ptr<QWindow> MenuBarController::makeWindow(const QString& file,
                                                       const QVariantMap& properties) {
    if (!views_ && options_.views) {
        views_ = options_.views(*clientModel_, *settingsModel_, [this] { emit quitRequested(); });
    }
    if (!views_) {
        qCWarning(lcShell).noquote() << "cannot make" << file << "without the views";
        return nullptr;
    }
    return views_->makeWindow(file, properties);
}

// ---- Shared-profile prompt ----

void MenuBarController::sharedProfilePromptChanged() {
    if (!clientModel_->isSharedProfilePromptOpen()) {
        if (profilePrompt_) {
            profilePrompt_->hide();
        }
        return;
    }
    if (!profilePrompt_) {
        profilePrompt_ = makeWindow(QStringLiteral("ProfileImportPromptWindow.qml"), {});
        if (!profilePrompt_) {
            // Nothing could ask: the link is declined rather than left waiting unseen.
            clientModel_->dismissSharedProfile();
            return;
        }
    }
    if (profilePrompt_->isVisible()) {
        return;
    }
    // The question comes to the front, although no window of the program may be open.
    profilePrompt_->show();
    profilePrompt_->raise();
    profilePrompt_->requestActivate();
    qCInfo(lcShell, "shared profile prompt shown");
}

// ---- Tray item ----

void MenuBarController::updateLabel() {
    // The notifier sees every reading, whether or not the label changes.
    backends_.batteryNotifier->observe(client_.battery());
    StatusLabel next = StatusLabel::make(client_.status(), client_.battery(), client_.anc().mode,
                                         store_->boolValue(showBatteryKey, true));
    if (labelShown_ && next == label_) {
        return;
    }
    label_ = std::move(next);
    labelShown_ = true;
    paintTrayIcon();
    // The tooltip is also what the tray gives screen readers as the item's name.
    backends_.tray->setToolTip(label_.description);
}

void MenuBarController::paintTrayIcon() {
    backends_.tray->setIcon(TrayIconPainter::icon(label_, TrayIconPainter::desktopInk()));
}

void MenuBarController::trayClicked(TrayClick click) {
    switch (click.action(isPanelVisible(), sinceHidden())) {
    case TrayClick::Action::quickToggle:
        quickToggleNoiseControl();
        break;
    case TrayClick::Action::hidePanel:
        hidePanel();
        break;
    case TrayClick::Action::showPanel:
        showPanel();
        break;
    case TrayClick::Action::stayHidden:
        break;
    }
}

void MenuBarController::quickToggleNoiseControl() {
    const auto target = TrayClick::quickToggleTarget(
        client_.status() == FreeBudsClient::Status::connected, client_.anc().mode);
    if (target) {
        client_.setANCMode(*target);
    }
}

Clock::Duration MenuBarController::sinceHidden() const {
    if (!lastHidden_) {
        return Clock::Duration::max();
    }
    return std::chrono::duration_cast<Clock::Duration>(clock_.monotonicNow() - *lastHidden_);
}

std::optional<QRect> MenuBarController::statusItemFrame() const {
    const QRect frame = backends_.tray->geometry();
    if (frame.isEmpty()) {
        return std::nullopt;
    }
    return frame;
}

// ---- Panel ----

bool MenuBarController::isPanelVisible() const {
    return panel_ && panel_->isVisible();
}

QRect MenuBarController::panelFrame() const {
    return panel_ ? panel_->geometry() : QRect();
}

std::optional<QRectF> MenuBarController::visibleArea(const QRect& near) const {
    QScreen* screen = QGuiApplication::screenAt(near.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return std::nullopt;
    }
    return QRectF(screen->availableGeometry());
}

void MenuBarController::setPanelFramed(bool framed) {
    framed_ = framed;
    panel_->setFlags(framed ? Qt::Window
                            : Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    panel_->setProperty("framed", framed);
    reshapePanel();
}

void MenuBarController::showPanel() {
    if (!ensurePanel()) {
        return;
    }
    if (panel_->isVisible()) {
        panel_->raise();
        panel_->requestActivate();
        qCInfo(lcShell, "panel brought to the front");
        return;
    }
    const bool framed = !backends_.tray->isAvailable();
    if (framed != framed_) {
        setPanelFramed(framed);
    }
    QSizeF size = contentSize(panel_.get());
    if (size.isEmpty()) {
        size = panelFallbackSize;
    }
    if (framed_) {
        panel_->resize(size.toSize());
    } else {
        QRectF anchor(backends_.tray->geometry());
        if (anchor.isEmpty()) {
            anchor = QRectF(QPointF(options_.pointer()), QSizeF(0, 0));
        }
        const std::optional<QRectF> area = visibleArea(anchor.toAlignedRect());
        panelEdge_ = PanelPlacement::trayEdge(anchor, area);
        const QPointF origin = PanelPlacement::origin(anchor, size, panelEdge_, area);
        panel_->setGeometry(QRect(origin.toPoint(), size.toSize()));
    }
    reshapePanel(size.toSize());
    // A window that is mapped anew comes up on top; it only needs the focus (which it may
    // still hold from before it was hidden).
    panel_->show();
    panel_->requestActivate();
    panelHadFocus_ = QGuiApplication::focusWindow() == panel_.get();
    qCInfo(lcShell, "panel shown");
    client_.refreshForPanel();
}

void MenuBarController::hidePanel() {
    if (!isPanelVisible()) {
        return;
    }
    if (canHoldPointer()) {
        panel_->setMouseGrabEnabled(false);
    }
    panel_->hide();
    lastHidden_ = clock_.monotonicNow();
}

void MenuBarController::panelVisibilityChanged(bool visible) {
    if (visible) {
        return;
    }
    // Also when the window manager closed the framed panel.
    lastHidden_ = clock_.monotonicNow();
    panelHadFocus_ = false;
    qCInfo(lcShell, "panel hidden");
}

void MenuBarController::focusWindowChanged(QWindow* window) {
    if (framed_ || !isPanelVisible()) {
        return;
    }
    if (window == panel_.get()) {
        panelHadFocus_ = true;
        return;
    }
    // A click anywhere else takes the focus away: the panel goes, as a popup would. A panel
    // that never had the focus stays until it is dismissed otherwise.
    if (panelHadFocus_) {
        hidePanel();
    }
}

bool MenuBarController::eventFilter(QObject* watched, QEvent* event) {
    // A switch between a light and a dark desktop: the symbolic icon takes the new ink.
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) {
        if (labelShown_) {
            paintTrayIcon();
        }
        return QObject::eventFilter(watched, event);
    }
    if (watched != panel_.get() || framed_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Expose:
        // A window manager may not hand the focus to the panel, and then no focus change
        // tells of a click elsewhere. While it shows, the panel holds the pointer as a
        // popup does: presses on other programs' windows come to it, outside its frame.
        // The program's own windows (the tray item among them) still get their presses.
        if (panel_->isExposed() && panel_->isVisible() && canHoldPointer()) {
            panel_->setMouseGrabEnabled(true);
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!QRectF(QPointF(), QSizeF(panel_->size())).contains(press->position())) {
            hidePanel();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void MenuBarController::panelEscape() {
    if (!framed_) {
        hidePanel();
    }
}

void MenuBarController::panelClose() {
    hidePanel();
}

void MenuBarController::panelWantsSettings(const QString& page) {
    showSettings(page);
}

void MenuBarController::windowQuit() {
    emit quitRequested();
}

void MenuBarController::panelContentResized() {
    if (!panel_) {
        return;
    }
    const QSizeF size = contentSize(panel_.get());
    const QRect frame = panel_->geometry();
    const auto next = PanelPlacement::resized(QRectF(frame), size, panelEdge_,
                                              framed_ ? std::nullopt : visibleArea(frame));
    if (next) {
        panel_->setGeometry(next->toRect());
        reshapePanel(next->toRect().size());
    }
}

void MenuBarController::reshapePanel(std::optional<QSize> size) {
    if (!panel_) {
        return;
    }
    if (framed_) {
        panel_->setMask(QRegion());
        return;
    }
    // The window may report a new size only later; a caller that has just set one says it.
    const int radius = qRound(panel_->property("cornerRadius").toReal());
    panel_->setMask(roundedRegion(size.value_or(panel_->size()), radius));
}

// ---- Chrome, settings and hot key ----

void MenuBarController::settingChanged() {
    updateLabel();
    applyPanelChrome();
    applySettingsChrome();
    applyHotKey();
}

void MenuBarController::applyPanelChrome() {
    if (!panel_) {
        return;
    }
    const bool glass = isGlassTheme(*store_);
    if (panelIsGlass_ == glass) {
        return;
    }
    panelIsGlass_ = glass;
    panel_->setProperty("glass", glass);
    panel_->setProperty("cornerRadius", glass ? glassRadius : plainRadius);
    reshapePanel();
}

void MenuBarController::applySettingsChrome() {
    if (!settings_) {
        return;
    }
    const bool glass = isGlassTheme(*store_);
    if (settingsIsGlass_ == glass) {
        return;
    }
    settingsIsGlass_ = glass;
    settings_->setProperty("glass", glass);
}

void MenuBarController::applyHotKey() {
    const QString text = store_->stringValue(hotKeyDefaultsKey);
    if (appliedHotKeyText_ == text) {
        return;
    }
    appliedHotKeyText_ = text;
    const std::optional<HotKeySpec> spec = HotKeySpec::parse(text);
    const bool refused = !backends_.hotKey->setHotKey(spec);
    // Written only when it changes; the write comes back here as a settings change, which
    // then finds the text already applied.
    if (store_->boolValue(hotKeyFailedDefaultsKey, false) != refused) {
        store_->setValue(hotKeyFailedDefaultsKey, refused);
    }
}

void MenuBarController::showSettings(const QString& page) {
    hidePanel();
    if (!settings_) {
        settings_ = makeWindow(QStringLiteral("SettingsWindow.qml"),
                               {{QStringLiteral("contentSource"), options_.settingsContent},
                                {QStringLiteral("page"), page}});
        if (!settings_) {
            return;
        }
        connect(settings_.get(), SIGNAL(closeRequested()), this, SLOT(settingsClose()));
        connect(settings_.get(), SIGNAL(quitRequested()), this, SLOT(windowQuit()));
        connect(settings_.get(), SIGNAL(contentSizeChanged()), this,
                SLOT(settingsContentResized()));
        settingsIsGlass_.reset();
        applySettingsChrome();
        settingsContentResized();
        if (QScreen* screen = settings_->screen()) {
            QRect frame(QPoint(), settings_->size());
            frame.moveCenter(screen->availableGeometry().center());
            settings_->setPosition(frame.topLeft());
        }
    } else if (!page.isEmpty()) {
        QMetaObject::invokeMethod(settings_.get(), "openPage", Q_ARG(QVariant, page));
    }
    if (settings_->isVisible()) {
        settings_->raise();
    }
    settings_->show();
    settings_->requestActivate();
    qCInfo(lcShell, "settings shown");
}

bool MenuBarController::isSettingsVisible() const {
    return settings_ && settings_->isVisible();
}

void MenuBarController::settingsClose() {
    if (settings_) {
        settings_->hide();
    }
}

void MenuBarController::settingsContentResized() {
    if (!settings_) {
        return;
    }
    const QSize size = contentSize(settings_.get()).toSize();
    if (size.isEmpty()) {
        return;
    }
    // The window follows its content and cannot be resized by hand.
    settings_->setMinimumSize(size);
    settings_->setMaximumSize(size);
    settings_->resize(size);
}

} // namespace tavelin
