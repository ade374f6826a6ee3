#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QObject;
class QWindow;

namespace tavelin {

class ClientModel;
class SettingsModel;

/// Makes the program's windows from its views. It holds the QML engine, which the tray
/// process makes only when a window is first wanted.
class ViewMaker {
public:
    /// Where the views' files are: the address a view file's name is relative to.
    static inline const QString viewRoot = QStringLiteral("qrc:/qt/qml/TavelinUI/");

    virtual ~ViewMaker() = default;

    /// The window that the view file (a name in the views' module) describes, made with these
    /// initial properties; null, after logging why, when it cannot be made.
    virtual std::unique_ptr<QWindow> makeWindow(const QString& file,
                                                const QVariantMap& properties) = 0;
    /// The engine behind the windows.
    virtual QObject* engine() const = 0;

    /// Makes the maker over the models the views read; `quit` is called when a view asks
    /// the program to quit. Null when the views cannot be had (it says why).
    using Factory = std::function<std::unique_ptr<ViewMaker>(
        ClientModel& client, SettingsModel& settings, std::function<void()> quit)>;
};

} // namespace tavelin
