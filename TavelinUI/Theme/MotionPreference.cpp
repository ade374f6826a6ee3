#include "Theme/MotionPreference.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace tavelin {

MotionPreference& MotionPreference::shared() {
    static MotionPreference* preference = new MotionPreference;
    return *preference;
}

MotionPreference* MotionPreference::create(QQmlEngine* /*engine*/, QJSEngine* /*scriptEngine*/) {
    MotionPreference* preference = &shared();
    QJSEngine::setObjectOwnership(preference, QJSEngine::CppOwnership);
    return preference;
}

void MotionPreference::setReduceMotion(bool reduce) {
    if (reduce != reduceMotion_) {
        reduceMotion_ = reduce;
        emit reduceMotionChanged();
    }
}

} // namespace tavelin
