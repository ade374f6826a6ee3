#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>

namespace tavelin {

/// What the equalizer page and its profile editor need beside the client: a typed name
/// made fit to store, the gain under the pointer on a gain slider, the bands' names, the
/// spoken gain, and a profile's share link put on the clipboard (QML singleton
/// `EqualizerEditing`). Holds no state.
class EqualizerEditing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList bandLabels READ bandLabels CONSTANT)

public:
    using QObject::QObject;

    /// The labels under the sliders, in band order ("60" ... "16k").
    QStringList bandLabels() const;
    /// A band's name for assistive technology ("1 kHz"); empty outside the bands.
    Q_INVOKABLE QString spokenBandName(int band) const;

    /// The name as typed or pasted, made fit to store (`CustomEqualizer::editedName`):
    /// without the characters that a settings file or a share link refuses and without line
    /// breaks, cut to the longest prefix of whole characters that fits the earbuds' 24 bytes.
    /// Blanks stay.
    Q_INVOKABLE QString typedName(const QString& text) const;
    /// Whether a profile may be stored under `name`: the same rule as settings files and
    /// share links (`CustomEqualizer::nameFault`), so a saved name never blocks an export.
    Q_INVOKABLE bool nameCanBeSaved(const QString& name) const;

    /// The gain at height `y` (0 at the top) of a slider `height` high: the top is the
    /// highest gain and the bottom the lowest, the value is rounded to a multiple of `step`
    /// with halves away from zero, and places outside the slider count as its nearest end.
    /// 0 for a slider of no height or a step that is not positive.
    Q_INVOKABLE int gainAt(double y, double height, int step) const;

    /// A gain in tenths of a decibel as spoken: whole decibels ("6 dB", "-3 dB").
    Q_INVOKABLE QString gainText(int gain) const;

    /// Puts the profile's share link on the clipboard as plain text, the only way a link
    /// leaves the program. False, leaving the clipboard as it was, when no link can be made
    /// (a blank name, or not ten gains).
    Q_INVOKABLE bool copyShareLink(const QString& name, const QList<int>& gains) const;
};

} // namespace tavelin
