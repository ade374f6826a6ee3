#pragma once

#include "Link/CustomEqualizer.h"
#include "Link/EqualizerPreset.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQmlIntegration>

#include <cstdint>
#include <vector>

namespace tavelin {

/// The texts the views show for the earbuds' codes: equalizer presets, pinch actions,
/// noise-control cycles and the name of the active equalizer. The English texts are the
/// translation keys (context "Labels"); numbers go in through the format's argument, so a
/// translation replaces a text as a whole.
///
/// In QML the singleton `Labels` offers the same functions over plain numbers, as the
/// client model publishes them.
class Labels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QString equalizer(EqualizerPreset preset);
    /// The action assigned to a pinch gesture.
    static QString pinch(std::int8_t code);
    /// The noise-control modes a touch cycles through.
    static QString ancCycle(std::int8_t code);
    /// A preset's text, else the first custom profile with that id by its name exactly as
    /// stored, else "Preset <id>".
    static QString equalizerName(int id, const std::vector<CustomEqualizer>& custom);

    // The same for views. A code that is no number gives the empty text.
    Q_INVOKABLE QString equalizer(const QVariant& code) const;
    Q_INVOKABLE QString pinch(const QVariant& code) const;
    Q_INVOKABLE QString ancCycle(const QVariant& code) const;
    /// `custom` is the client model's `customEqualizers`.
    Q_INVOKABLE QString equalizerName(const QVariant& id, const QVariantList& custom) const;
};

} // namespace tavelin
