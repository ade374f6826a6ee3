#include "Link/CustomEqualizerAction.h"

namespace tavelin {

QString name(CustomEqualizerAction action) {
    switch (action) {
    case CustomEqualizerAction::preview:
        return QStringLiteral("preview");
    case CustomEqualizerAction::save:
        return QStringLiteral("save");
    case CustomEqualizerAction::delete_:
        return QStringLiteral("delete");
    }
    return {};
}

} // namespace tavelin
