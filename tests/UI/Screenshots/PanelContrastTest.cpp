#include "Link/CommandID.h"
#include "PanelHarness.h"
#include "Theme/Contrast.h"
#include "Theme/ThemeStyle.h"

#include <QHash>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

// Small text (14 pixels or less at the desktop's font size) reaches 4.5:1 against what is
// behind it, measured on the rendered panel: for each text, the commonest colour of its
// box is the background and the pixel of its box furthest from it is the ink.

namespace {

struct ContrastScene {
    const char* name;
    std::function<void(PanelHarness&)> reach;
};

const std::vector<ContrastScene> contrastScenes{
    {"disconnected, connect refused",
     [](PanelHarness& p) {
         p.earbuds.bluetooth.setConnected(ClientHarness::address, false);
         p.make().start();
         p.runDue();
         p.earbuds.bluetooth.setConnectRefusal(
             ConnectRefusal{QStringLiteral("org.bluez.Error.Failed"),
                            QStringLiteral("br-connection-page-timeout")});
         p.client().connectToComputer();
         p.runDue();
     }},
    {"connecting",
     [](PanelHarness& p) {
         p.earbuds.earbuds.setOpenOutcome(EmulatedEarbuds::OpenOutcome::never);
         p.make().start();
         p.runDue();
     }},
    {"no answer",
     [](PanelHarness& p) {
         p.earbuds.earbuds.setSilent(true);
         p.make().start();
         p.advance(12s);
     }},
    {"connected, with an error line, the hint and a plan",
     [](PanelHarness& p) {
         auto& state = p.earbuds.earbuds.state();
         state.anc.mode = ANCMode::awareness;
         state.anc.awarenessLevel = AwarenessLevel::adaptive;
         state.autoPause = true;
         p.connected();
         p.client().startTimedPlan(TimedPlan::sleep);
         p.earbuds.earbuds.setIgnored(CommandID::lowLatency);
         p.client().setLowLatency(true);
         p.advance(5s);
     }},
};

void collectTexts(QQuickItem* item, std::vector<QQuickItem*>& out) {
    if (!item->isVisible() || item->opacity() < 0.99) {
        return; // hidden, or dimmed as disabled controls are
    }
    if (item->inherits("QQuickText")) {
        out.push_back(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collectTexts(child, out);
    }
}

struct Measure {
    QColor background;
    QColor ink;
    double ratio = 0;
};

Measure measure(const QImage& image, const QRect& box) {
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xff000000U];
        }
    }
    Measure m;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            m.background = QColor::fromRgb(it.key());
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double r = Contrast::ratio(QColor::fromRgb(it.key()), m.background);
        if (r > m.ratio) {
            m.ratio = r;
            m.ink = QColor::fromRgb(it.key());
        }
    }
    return m;
}

class PanelContrast : public ::testing::TestWithParam<AppTheme> {};

} // namespace

TEST_P(PanelContrast, SmallTextIsLegibleOnWhatIsBehindIt) {
    const AppTheme theme = GetParam();
    for (const ContrastScene& scene : contrastScenes) {
        SCOPED_TRACE(scene.name);
        QmlTestEnvironment::ExpectedWarnings silence(QStringLiteral("do not answer"));
        PanelHarness p;
        scene.reach(p);
        p.show(theme);
        // The glass theme paints no backdrop: the panel's window colour lies behind it, as
        // the panel window's sheet does.
        p.qml->window->setColor(ThemeStyle::make(theme, QColor(0, 240, 255)).surface());
        QObject* styles =
            p.qml->create(QStringLiteral("QtObject { property real scale: TextStyles.scale }"));
        ASSERT_NE(styles, nullptr);
        const double scale = styles->property("scale").toDouble();
        const QImage image = p.bodyShot();
        const qreal ratio = image.devicePixelRatio();

        std::vector<QQuickItem*> texts;
        collectTexts(p.body(), texts);
        int checked = 0;
        for (QQuickItem* text : texts) {
            const QString shown = text->property("text").toString().trimmed();
            const QFont font = text->property("font").value<QFont>();
            if (shown.isEmpty() || font.pixelSize() > 14 * scale) {
                continue;
            }
            const QSizeF content(text->property("contentWidth").toReal(),
                                 text->property("contentHeight").toReal());
            QRectF area = text->mapRectToScene(QRectF(QPointF(0, 0), text->size()));
            area = QRectF(area.topLeft() * ratio, area.size() * ratio);
            const QRect box = area.toAlignedRect().intersected(image.rect());
            if (box.width() < 2 || box.height() < 2 || content.isEmpty()) {
                continue;
            }
            const Measure m = measure(image, box);
            ++checked;
            EXPECT_GE(m.ratio, Contrast::smallText)
                << "\"" << shown.toStdString() << "\" (" << font.pixelSize()
                << " px): " << m.ink.name().toStdString() << " on "
                << m.background.name().toStdString();
        }
        EXPECT_GE(checked, 3) << "the small texts were found";
    }
}

INSTANTIATE_TEST_SUITE_P(AllThemes, PanelContrast, ::testing::ValuesIn(allAppThemes),
                         [](const auto& param) { return rawValue(param.param).toStdString(); });
