#include "Theme/DesktopFont.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>

namespace tavelin {

namespace {
/// What a font without a size of its own, or a desktop without a screen, counts as.
constexpr qreal fallbackPixels = 13;
constexpr qreal fallbackDpi = 96;
} // namespace

DesktopFont::DesktopFont(QObject* parent) : QObject(parent), pixelSize_(current()) {
    qGuiApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* screen) {
        watchScreen(screen);
        update();
    });
    watchScreen(QGuiApplication::primaryScreen());
}

DesktopFont* DesktopFont::create(QQmlEngine* engine, QJSEngine* /*scriptEngine*/) {
    return new DesktopFont(engine);
}

qreal DesktopFont::current() {
    const QFont font = QGuiApplication::font();
    if (font.pixelSize() > 0) {
        return font.pixelSize();
    }
    if (font.pointSizeF() <= 0) {
        return fallbackPixels;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen != nullptr ? screen->logicalDotsPerInchY() : fallbackDpi;
    return font.pointSizeF() * dpi / 72.0;
}

bool DesktopFont::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationFontChange) {
        update();
    }
    return QObject::eventFilter(watched, event);
}

void DesktopFont::watchScreen(QScreen* screen) {
    if (screen != nullptr) {
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &DesktopFont::update,
                Qt::UniqueConnection);
    }
}

void DesktopFont::update() {
    const qreal next = current();
    if (!qFuzzyCompare(next, pixelSize_)) {
        pixelSize_ = next;
        emit pixelSizeChanged();
    }
}

} // namespace tavelin
