#include "support/QmlHarness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

TEST(SettingsModel, ReadsValuesAsTheFallbacksType) {
    auto store = std::make_shared<MemorySettingsStore>();
    SettingsModel model(store);
    EXPECT_EQ(model.value(QStringLiteral("missing"), true), QVariant(true));
    EXPECT_FALSE(model.value(QStringLiteral("missing")).isValid());

    // QSettings hands back text for values it read from its file.
    store->setValue(QStringLiteral("flag"), QStringLiteral("false"));
    EXPECT_EQ(model.value(QStringLiteral("flag"), true), QVariant(false));
    store->setValue(QStringLiteral("name"), 12);
    EXPECT_EQ(model.value(QStringLiteral("name"), QStringLiteral("x")), QVariant("12"));

    QSignalSpy changed(&model, &SettingsModel::changed);
    model.setValue(QStringLiteral("appTheme"), QStringLiteral("neon"));
    EXPECT_EQ(store->value(QStringLiteral("appTheme")), QVariant("neon"));
    model.remove(QStringLiteral("appTheme"));
    EXPECT_FALSE(model.contains(QStringLiteral("appTheme")));
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("appTheme"));
}

TEST(SettingsModel, StoredSettingFollowsTheStoreAndWritesToIt) {
    QmlHarness h;
    QObject* object = h.create(QStringLiteral(R"QML(
        QtObject {
            property StoredSetting notify: StoredSetting { key: "notifyLowBattery"; fallback: true }
            property StoredSetting theme: StoredSetting { key: "appTheme"; fallback: "gold" }
            property bool notifies: notify.value
            property string themeShown: theme.value
            property int themeChanges: 0
            property Connections watch: Connections {
                target: theme
                function onValueChanged() { themeChanges += 1 }
            }
            function choose(name) { theme.value = name }
        })QML"));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->property("notifies").toBool()) << "absent: the fallback";
    EXPECT_EQ(object->property("themeShown").toString(), QStringLiteral("gold"));

    h.store->setValue(QStringLiteral("notifyLowBattery"), QStringLiteral("false"));
    EXPECT_FALSE(object->property("notifies").toBool()) << "written elsewhere, read as Boolean";

    QMetaObject::invokeMethod(object, "choose", Q_ARG(QVariant, QStringLiteral("white")));
    EXPECT_EQ(h.store->value(QStringLiteral("appTheme")), QVariant("white"));
    EXPECT_EQ(object->property("themeShown").toString(), QStringLiteral("white"));
    h.store->setValue(QStringLiteral("unrelated"), 1);
    EXPECT_EQ(object->property("themeChanges").toInt(), 1) << "other keys change nothing";

    h.store->remove(QStringLiteral("appTheme"));
    EXPECT_EQ(object->property("themeShown").toString(), QStringLiteral("gold"));
}
