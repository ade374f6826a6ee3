#include "Link/Side.h"

namespace tavelin {

QString name(Side side) {
    switch (side) {
    case Side::left:
        return QStringLiteral("left");
    case Side::right:
        return QStringLiteral("right");
    }
    return {};
}

} // namespace tavelin
