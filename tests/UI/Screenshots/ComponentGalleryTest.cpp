#include "Theme/AppTheme.h"
#include "Theme/ThemeStyle.h"
#include "support/QmlHarness.h"
#include "support/QmlTestEnvironment.h"
#include "support/SceneCheck.h"

#include <QDir>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

// Every shared component in its states, as the panel would stack them.
const QString gallery = QString::fromUtf8(R"QML(
ThemedRoot {
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        SectionLabel { title: "Noise control" }
        Card {
            padding: 10
            ColumnLayout {
                spacing: 8
                RowLayout {
                    spacing: 8
                    ModeTile { objectName: "offTile"; symbol: "speaker.slash"; title: "Off"; selected: false }
                    ModeTile { objectName: "ancTile"; symbol: "waveform.slash"; title: "Noise cancelling"; selected: true }
                    ModeTile { symbol: "ear.and.waveform"; title: "Awareness"; selected: false }
                }
                ChipRow {
                    Layout.fillWidth: true
                    options: [{value: 1, title: "Cozy"}, {value: 0, title: "General"},
                              {value: 2, title: "Ultra"}, {value: 3, title: "Dual engine"}]
                    selection: 2
                }
                BoundSlider { Layout.fillWidth: true; from: 0; to: 10; stepSize: 1; current: 6 }
            }
        }
        SectionLabel { title: "Switches" }
        Card {
            padding: 10
            ColumnLayout {
                spacing: 0
                ToggleRow { icon: "pause.fill"; title: "Pause when removed"; isOn: true }
                ToggleRow { icon: "gamecontroller.fill"; title: "Low latency (games)"; isOn: false }
            }
        }
        Card {
            padding: 10
            RowLayout {
                spacing: 8
                IconBadge { systemName: "laptopcomputer"; size: 24 }
                PlainText { text: "<b>MacBook</b> of someone"; Layout.fillWidth: true }
                PriorityIcon { systemName: "lock.fill"; isOn: true; help: "Prioritize all audio" }
                PriorityIcon { systemName: "bell.badge.fill"; isOn: false; enabled: false; help: "Prioritize voice messages" }
                PriorityIcon { systemName: "bell.badge.fill"; isOn: false; help: "Prioritize voice messages" }
            }
        }
        RowLayout {
            spacing: 8
            AccentButton { text: "Connect" }
            QuietButton { text: "Disconnect" }
            StyledButton { accent: false; symbol: "gearshape"; text: "Settings…" }
        }
        RowLayout {
            spacing: 8
            BoundSwitch { isOn: true }
            BoundPicker {
                Layout.fillWidth: true
                options: [{value: 17, title: "Adaptive EQ"}, {value: 5, title: "Balanced"}]
                selection: 5
            }
        }
        Item { Layout.fillHeight: true }
    }
}
)QML");

class ComponentGallery : public ::testing::TestWithParam<AppTheme> {};

} // namespace

TEST_P(ComponentGallery, RendersInTheTheme) {
    const AppTheme theme = GetParam();
    QmlHarness h;
    h.store->setValue(QStringLiteral("appTheme"), rawValue(theme));
    QQuickItem* root = h.show(gallery, QSize(380, 560));
    ASSERT_NE(root, nullptr);
    const QImage image = h.grab();
    ASSERT_FALSE(image.isNull());

    const QDir folder(QmlTestEnvironment::screenshotFolder(QStringLiteral(TAVELIN_SCREENSHOT_DIR)));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const QString file = folder.filePath(QStringLiteral("components-%1.png").arg(rawValue(theme)));
    EXPECT_TRUE(image.save(file)) << file.toStdString();

    // A selected tile carries the accent: the gradient from top to bottom in the themes
    // that have one, a faint fill in neon, the accent at 85% in glass.
    auto* tile = h.find<QQuickItem>(QStringLiteral("ancTile"));
    ASSERT_NE(tile, nullptr);
    const QRectF box = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
    const QColor top = image.pixelColor(qRound(box.left() + 8), qRound(box.top() + 3));
    const QColor bottom = image.pixelColor(qRound(box.left() + 8), qRound(box.bottom() - 4));
    const ThemeStyle style = ThemeStyle::make(theme, QColor(0, 240, 255));
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 &&
               std::abs(a.blue() - b.blue()) <= 24;
    };
    if (!style.isNeon() && !style.isGlass()) {
        EXPECT_TRUE(near(top, style.accentTop)) << top.name().toStdString();
        EXPECT_TRUE(near(bottom, style.accentBottom)) << bottom.name().toStdString();
    } else if (style.isNeon()) {
        EXPECT_LT(top.green(), 120) << "a faint fill on black, not the full accent";
    } else {
        // Over the window, which the test paints magenta; the gradient's colour, deepened
        // for the white captions on it.
        const QColor a = style.accentTop;
        const QColor blend = QColor::fromRgbF(a.redF() * 0.85F + 0.15F, a.greenF() * 0.85F,
                                              a.blueF() * 0.85F + 0.15F);
        EXPECT_TRUE(near(top, blend)) << top.name().toStdString();
    }

    // The backdrop: the theme's own colour, or nothing at all for glass.
    const QColor corner = image.pixelColor(2, 2);
    if (const std::optional<QColor> backdrop = style.backdrop(); backdrop && !style.isGlass()) {
        EXPECT_EQ(corner.rgb(), backdrop->rgb()) << rawValue(theme).toStdString();
    } else {
        EXPECT_EQ(corner.rgb(), QColor(Qt::magenta).rgb()) << "glass paints no background";
    }
    expectSoundScene(h.window->contentItem(), QStringLiteral("components"));
}

INSTANTIATE_TEST_SUITE_P(AllThemes, ComponentGallery, ::testing::ValuesIn(allAppThemes),
                         [](const auto& param) { return rawValue(param.param).toStdString(); });
