#include "Model/EqualizerEditing.h"

#include "Client/EqualizerShare.h"
#include "Link/CustomEqualizer.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavelin {

QStringList EqualizerEditing::bandLabels() const {
    QStringList labels;
    for (const char* label : CustomEqualizer::bandLabels) {
        labels << QString::fromLatin1(label);
    }
    return labels;
}

QString EqualizerEditing::spokenBandName(int band) const {
    return CustomEqualizer::spokenBandName(band);
}

QString EqualizerEditing::typedName(const QString& text) const {
    return CustomEqualizer::editedName(text);
}

bool EqualizerEditing::nameCanBeSaved(const QString& name) const {
    return !CustomEqualizer::nameFault(name);
}

int EqualizerEditing::gainAt(double y, double height, int step) const {
    if (!(height > 0) || step <= 0) {
        return 0;
    }
    const auto [low, high] = CustomEqualizer::gainRange;
    // A pointer above or below the slider (or no number at all) counts as its end.
    const double inside = y > 0 ? std::min(y, height) : 0.0;
    // Multiplied before dividing, so a place at a whole gain gives exactly that gain.
    const double raw = high - (high - low) * inside / height;
    const double snapped = std::round(raw / step) * step; // halves away from zero
    return std::clamp(static_cast<int>(snapped), low, high);
}

QString EqualizerEditing::gainText(int gain) const {
    QString number = QString::asprintf("%.0f", gain / 10.0);
    if (number == QStringLiteral("-0")) {
        number = QStringLiteral("0"); // a small cut reads as no change, not "minus zero"
    }
    return tr("%1 dB").arg(number);
}

bool EqualizerEditing::copyShareLink(const QString& name, const QList<int>& gains) const {
    const auto link = EqualizerShare::encode(name, std::vector<int>(gains.begin(), gains.end()));
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!link || clipboard == nullptr) {
        return false;
    }
    clipboard->setText(link->toString(QUrl::FullyEncoded));
    return true;
}

} // namespace tavelin
