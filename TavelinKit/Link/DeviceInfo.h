#pragma once

#include "Support/OptionalVariant.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace tavelin {

/// The earbuds' identification texts, each absent until read.
struct DeviceInfo {
    Q_GADGET
    Q_PROPERTY(QVariant model READ modelVariant)
    Q_PROPERTY(QVariant submodel READ submodelVariant)
    Q_PROPERTY(QVariant firmware READ firmwareVariant)
    Q_PROPERTY(QVariant hardware READ hardwareVariant)
    Q_PROPERTY(QVariant serial READ serialVariant)

public:
    std::optional<QString> model;
    std::optional<QString> submodel;
    std::optional<QString> firmware;
    std::optional<QString> hardware;
    std::optional<QString> serial;

    QVariant modelVariant() const { return optionalVariant(model); }
    QVariant submodelVariant() const { return optionalVariant(submodel); }
    QVariant firmwareVariant() const { return optionalVariant(firmware); }
    QVariant hardwareVariant() const { return optionalVariant(hardware); }
    QVariant serialVariant() const { return optionalVariant(serial); }

    bool operator==(const DeviceInfo&) const = default;
};

} // namespace tavelin
