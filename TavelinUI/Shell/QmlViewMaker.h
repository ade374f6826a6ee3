#pragma once

#include "Shell/ViewMaker.h"

#include <QQmlEngine>

namespace tavelin {

/// Makes the windows from the `TavelinUI` QML module with one engine (see ViewEngine).
class QmlViewMaker : public ViewMaker {
public:
    QmlViewMaker(ClientModel& client, SettingsModel& settings, std::function<void()> quit);

    std::unique_ptr<QWindow> makeWindow(const QString& file,
                                        const QVariantMap& properties) override;
    QObject* engine() const override;

    /// A factory for the controller's options, when the views are linked in.
    static ViewMaker::Factory factory();

private:
    std::unique_ptr<QQmlEngine> engine_;
};

} // namespace tavelin
