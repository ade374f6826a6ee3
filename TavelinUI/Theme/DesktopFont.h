#pragma once

#include <QObject>
#include <QtQmlIntegration>

class QQmlEngine;
class QJSEngine;
class QScreen;

namespace tavelin {

/// The desktop's font size in pixels (QML singleton `DesktopFont`): the application font's
/// pixel size, or its point size at the primary screen's logical DPI, which QT_FONT_DPI and
/// the desktop's font scaling set. The text styles are sized from it; it follows changes of
/// the font and of the DPI.
class DesktopFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal pixelSize READ pixelSize NOTIFY pixelSizeChanged)

public:
    explicit DesktopFont(QObject* parent = nullptr);
    static DesktopFont* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    qreal pixelSize() const { return pixelSize_; }
    /// The size now, from the application's font and primary screen.
    static qreal current();

signals:
    void pixelSizeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void watchScreen(QScreen* screen);

    qreal pixelSize_ = 0;
};

} // namespace tavelin
