#include "Theme/ThemedRoot.h"
#include "Theme/Color.h"
#include "support/QmlHarness.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

QString themeOf(QObject* object) {
    return object->property("seen").toString();
}

} // namespace

TEST(ThemedRoot, ResolvesTheStoredThemeForEverythingBelowIt) {
    QmlHarness h;
    QQuickItem* root = h.show(QStringLiteral(R"(
        ThemedRoot {
            Item {
                Item {
                    objectName: "deep"
                    property string seen: ThemedRoot.style.theme
                    property color accent: ThemedRoot.style.accent
                }
            }
        })"),
                              QSize(40, 40));
    ASSERT_NE(root, nullptr);
    QObject* deep = h.find(QStringLiteral("deep"));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(themeOf(deep), QStringLiteral("gold")) << "absent setting";

    h.store->setValue(QStringLiteral("appTheme"), QStringLiteral("white"));
    EXPECT_EQ(themeOf(deep), QStringLiteral("white"));

    h.store->setValue(QStringLiteral("appTheme"), QStringLiteral("neon"));
    EXPECT_EQ(deep->property("accent").value<QColor>(), Color::fromHex(u"#00F0FF"))
        << "neon colour absent";
    h.store->setValue(QStringLiteral("neonColorHex"), QStringLiteral("#FF00AA"));
    EXPECT_EQ(deep->property("accent").value<QColor>(), Color::fromHex(u"#FF00AA"));

    for (const QString& garbage : {QString(), QStringLiteral("Gold"), QStringLiteral("purple")}) {
        h.store->setValue(QStringLiteral("appTheme"), garbage);
        EXPECT_EQ(themeOf(deep), QStringLiteral("gold")) << garbage.toStdString();
    }
}

TEST(ThemedRoot, ViewsOutsideAnyRootSeeTheClassicStyle) {
    QmlHarness h;
    h.store->setValue(QStringLiteral("appTheme"), QStringLiteral("neon"));
    h.show(QStringLiteral(R"QML(
        Item {
            Item { objectName: "outside"; property string seen: ThemedRoot.style.theme }
        })QML"),
           QSize(20, 20));
    EXPECT_EQ(themeOf(h.find(QStringLiteral("outside"))), QStringLiteral("classic"));
}

TEST(ThemedRoot, AnItemFollowsTheRootItIsMovedUnder) {
    QmlHarness h;
    h.store->setValue(QStringLiteral("appTheme"), QStringLiteral("black"));
    h.show(QStringLiteral(R"QML(
        Item {
            ThemedRoot {
                objectName: "root"
                Item { objectName: "mover"; property string seen: ThemedRoot.style.theme }
            }
            Item { objectName: "elsewhere" }
        })QML"),
           QSize(20, 20));
    auto* mover = h.find<QQuickItem>(QStringLiteral("mover"));
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(themeOf(mover), QStringLiteral("black"));
    mover->setParentItem(h.find<QQuickItem>(QStringLiteral("elsewhere")));
    QmlHarness::settle();
    EXPECT_EQ(themeOf(mover), QStringLiteral("classic"));
    mover->setParentItem(h.find<QQuickItem>(QStringLiteral("root")));
    QmlHarness::settle();
    EXPECT_EQ(themeOf(mover), QStringLiteral("black"));
}

TEST(ThemedRoot, PaintsTheBackdropExceptInGlassAndTintsTheControls) {
    const QColor gold = QColor::fromRgbF(0.075F, 0.064F, 0.048F);
    for (const auto& [theme, expected] :
         {std::pair{QStringLiteral("gold"), gold.rgb()},
          std::pair{QStringLiteral("glass"), QColor(Qt::magenta).rgb()}}) {
        QmlHarness h;
        h.store->setValue(QStringLiteral("appTheme"), theme);
        QQuickItem* root = h.show(QStringLiteral(R"QML(
            ThemedRoot {
                Switch { objectName: "switch" }
                Item { objectName: "probe"; property color text: palette.windowText; property color tint: palette.highlight }
            })QML"),
                                  QSize(60, 40));
        ASSERT_NE(root, nullptr);
        const QImage image = h.grab();
        EXPECT_EQ(image.pixel(55, 35), expected) << theme.toStdString();

        QObject* probe = h.find(QStringLiteral("probe"));
        const auto style = root->property("style").value<ThemeStyle>();
        EXPECT_EQ(probe->property("tint").value<QColor>(), style.accent) << "the accent tints";
        if (theme == QStringLiteral("gold")) {
            EXPECT_EQ(probe->property("text").value<QColor>(), *style.text)
                << "the dark theme's text colour reaches the controls";
        }
    }
}
