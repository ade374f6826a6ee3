#include "Theme/SymbolMap.h"

#include <QHash>
#include <QStandardPaths>

namespace tavelin {

namespace {

const QHash<QString, QString>& table() {
    // Symbol name -> "<context>/<icon>" of the theme's scalable symbolic icons. Filled and
    // outlined variants share an icon; the views tell them apart by colour.
    static const QHash<QString, QString> map{
        // Earbuds and ears.
        {QStringLiteral("earbuds"), QStringLiteral("devices/audio-headphones")},
        {QStringLiteral("ear.badge.waveform"),
         QStringLiteral("status/microphone-sensitivity-high")},
        {QStringLiteral("ear.and.waveform"), QStringLiteral("status/microphone-sensitivity-high")},
        {QStringLiteral("waveform"), QStringLiteral("status/microphone-sensitivity-medium")},
        {QStringLiteral("waveform.slash"), QStringLiteral("status/microphone-disabled")},
        // Battery.
        {QStringLiteral("battery.0"), QStringLiteral("status/battery-level-0")},
        {QStringLiteral("battery.25"), QStringLiteral("status/battery-level-30")},
        {QStringLiteral("battery.50"), QStringLiteral("status/battery-level-50")},
        {QStringLiteral("battery.75"), QStringLiteral("status/battery-level-70")},
        {QStringLiteral("battery.100"), QStringLiteral("status/battery-level-100")},
        {QStringLiteral("battery.100.bolt"), QStringLiteral("status/battery-level-100-charged")},
        {QStringLiteral("bolt.fill"), QStringLiteral("devices/thunderbolt")},
        // Sound and switches.
        {QStringLiteral("speaker.slash"), QStringLiteral("status/audio-volume-muted")},
        {QStringLiteral("speaker.wave.2.fill"), QStringLiteral("status/audio-volume-high")},
        {QStringLiteral("pause.fill"), QStringLiteral("actions/media-playback-pause")},
        {QStringLiteral("gamecontroller.fill"), QStringLiteral("devices/input-gaming")},
        {QStringLiteral("bubble.left.and.bubble.right.fill"),
         QStringLiteral("actions/chat-message-new")},
        {QStringLiteral("hand.tap.fill"), QStringLiteral("devices/input-touchpad")},
        // Devices.
        {QStringLiteral("iphone"), QStringLiteral("devices/phone")},
        {QStringLiteral("laptopcomputer"), QStringLiteral("devices/computer")},
        {QStringLiteral("laptopcomputer.and.iphone"),
         QStringLiteral("legacy/preferences-system-devices")},
        {QStringLiteral("lock.fill"), QStringLiteral("status/changes-prevent")},
        {QStringLiteral("bell.badge.fill"),
         QStringLiteral("legacy/preferences-system-notifications")},
        {QStringLiteral("xmark"), QStringLiteral("ui/window-close")},
        // Settings and status.
        {QStringLiteral("gearshape"), QStringLiteral("emblems/emblem-system")},
        {QStringLiteral("gearshape.fill"), QStringLiteral("emblems/emblem-system")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("status/dialog-warning")},
        {QStringLiteral("checkmark"), QStringLiteral("actions/object-select")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblems/emblem-ok")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("status/software-update-available")},
        {QStringLiteral("arrow.counterclockwise"), QStringLiteral("actions/edit-undo")},
        {QStringLiteral("chevron.up.chevron.down"), QStringLiteral("ui/pan-down")},
        {QStringLiteral("minus.circle"), QStringLiteral("actions/list-remove")},
        {QStringLiteral("plus"), QStringLiteral("actions/list-add")},
        {QStringLiteral("trash"), QStringLiteral("places/user-trash")},
        {QStringLiteral("pencil"), QStringLiteral("actions/document-edit")},
    };
    return map;
}

/// Symbols the icon theme has nothing fitting for, or nothing the SVG renderer can draw,
/// drawn for the program: the ear in and out of the ear (a filled and an outlined ear), the
/// lettered circles of the left and the right earbud, the charging case, the painter's
/// palette of the appearance (the theme's own is a mask the renderer draws as a square),
/// the equalizer's three sliders (the theme's mixer is a speaker, like the sound page's)
/// and a chain link for share links.
const QStringList& ownSymbols() {
    static const QStringList names{QStringLiteral("ear"),
                                   QStringLiteral("ear.fill"),
                                   QStringLiteral("l.circle.fill"),
                                   QStringLiteral("r.circle.fill"),
                                   QStringLiteral("earbuds.case.fill"),
                                   QStringLiteral("paintpalette.fill"),
                                   QStringLiteral("slider.vertical.3"),
                                   QStringLiteral("link")};
    return names;
}

} // namespace

QStringList SymbolMap::names() {
    QStringList names = table().keys() + ownSymbols();
    names.sort();
    return names;
}

std::optional<QString> SymbolMap::ownFile(const QString& symbol) {
    if (!ownSymbols().contains(symbol)) {
        return std::nullopt;
    }
    return QStringLiteral(":/qt/qml/TavelinUI/symbols/") + symbol + QStringLiteral(".svg");
}

std::optional<QString> SymbolMap::iconPath(const QString& symbol) {
    const auto found = table().constFind(symbol);
    if (found == table().constEnd()) {
        return std::nullopt;
    }
    return QStringLiteral("scalable/") + *found + QStringLiteral("-symbolic.svg");
}

std::optional<QString> SymbolMap::iconFile(const QString& symbol) {
    if (std::optional<QString> own = ownFile(symbol)) {
        return own;
    }
    const std::optional<QString> path = iconPath(symbol);
    if (!path) {
        return std::nullopt;
    }
    const QString file =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("icons/") + themeName() + QLatin1Char('/') + *path);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return file;
}

} // namespace tavelin
