#pragma once

#include <QObject>
#include <QtQmlIntegration>

class QQmlEngine;
class QJSEngine;

namespace tavelin {

/// Whether the user wants the views to keep still: things that would pulse or breathe are
/// shown in their steady look instead (QML singleton `MotionPreference`). One value for the
/// whole program; Qt reads no such desktop setting, so the program sets it from where it
/// learns it, and every view sees the change.
class MotionPreference : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

public:
    /// The program's one preference.
    static MotionPreference& shared();
    static MotionPreference* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

signals:
    void reduceMotionChanged();

private:
    MotionPreference() = default;

    bool reduceMotion_ = false;
};

} // namespace tavelin
