// A stand-in for the views' module, built as FAKE_VIEWS_VERSION: its views make no windows,
// and `engine()` answers with an object named after the module, so a test sees whose views it
// got.
#include "Shell/ViewMaker.h"

#include <QObject>
#include <QWindow>

namespace {

class FakeViews final : public tavelin::ViewMaker {
public:
    FakeViews() { engine_.setObjectName(QStringLiteral("fake views " FAKE_VIEWS_VERSION)); }
    std::unique_ptr<QWindow> makeWindow(const QString&, const QVariantMap&) override {
        return nullptr;
    }
    QObject* engine() const override { return const_cast<QObject*>(&engine_); }

private:
    QObject engine_;
};

} // namespace

extern "C" Q_DECL_EXPORT const char* tavelinViewsVersion();
extern "C" Q_DECL_EXPORT void tavelinViewsFactory(tavelin::ViewMaker::Factory* factory);

const char* tavelinViewsVersion() {
    return FAKE_VIEWS_VERSION;
}

void tavelinViewsFactory(tavelin::ViewMaker::Factory* factory) {
    *factory = [](tavelin::ClientModel&, tavelin::SettingsModel&, std::function<void()>) {
        return std::make_unique<FakeViews>();
    };
}
