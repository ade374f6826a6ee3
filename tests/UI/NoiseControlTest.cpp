#include "Link/CommandID.h"
#include "PanelHarness.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString refusal =
    QStringLiteral("The earbuds did not accept that change. The previous value is shown.");

const QStringList tiles{"modeTile-off", "modeTile-cancellation", "modeTile-awareness"};

/// The mode tiles shown as selected, by name.
QStringList selectedTiles(PanelHarness& p) {
    QStringList out;
    for (const QString& tile : tiles) {
        if (p.item(tile)->property("selected").toBool()) {
            out << tile;
        }
    }
    return out;
}

/// The indices of the selected chips of one chip row.
std::vector<int> selectedChips(PanelHarness& p, const QString& row) {
    std::vector<int> out;
    for (int i = 0;; ++i) {
        QQuickItem* chip = p.item(QStringLiteral("chip-%1").arg(i), p.item(row));
        if (chip == nullptr) {
            return out;
        }
        if (chip->property("isSelected").toBool()) {
            out.push_back(i);
        }
    }
}

QStringList chipTitles(PanelHarness& p, const QString& row) {
    QStringList out;
    for (int i = 0;; ++i) {
        QQuickItem* chip = p.item(QStringLiteral("chip-%1").arg(i), p.item(row));
        if (chip == nullptr) {
            return out;
        }
        out << chip->property("contentItem").value<QObject*>()->property("text").toString();
    }
}

std::size_t writes(PanelHarness& p) {
    return p.earbuds.earbuds.received(CommandID::setNoiseControl).size();
}

QQuickItem* slider(PanelHarness& p) {
    return p.item("slider", p.item("intensityLoader"));
}

/// The window point over the slider's track at a value from 0 to 10.
QPoint sliderPoint(QQuickItem* s, double value) {
    const double handle = s->property("handle").value<QQuickItem*>()->width();
    const double left = s->property("leftPadding").toDouble();
    const double available = s->property("availableWidth").toDouble();
    const double x = left + handle / 2 + value / 10 * (available - handle);
    return s->mapToScene(QPointF(x, s->height() / 2)).toPoint();
}

QTime localTime(const Clock::WallTime& time) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).time();
}

/// Makes a locale the default for a scope.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(previous_); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale previous_;
};

} // namespace

TEST(NoiseControl, TilesShowTheModeAndEveryPressCallsTheClient) {
    PanelHarness p;
    p.connected();
    p.show();
    EXPECT_EQ(selectedTiles(p), QStringList{"modeTile-cancellation"});
    EXPECT_EQ(p.item("modeTile-off")->property("title").toString(), QStringLiteral("Off"));
    EXPECT_EQ(p.item("modeTile-cancellation")->property("title").toString(),
              QStringLiteral("Noise cancelling"));
    EXPECT_EQ(p.item("modeTile-awareness")->property("title").toString(),
              QStringLiteral("Awareness"));

    p.click("modeTile-awareness");
    EXPECT_EQ(p.client().anc().mode, ANCMode::awareness);
    EXPECT_EQ(selectedTiles(p), QStringList{"modeTile-awareness"});
    p.advance(3s);
    EXPECT_EQ(p.earbuds.earbuds.state().anc.mode, ANCMode::awareness);

    const std::size_t before = writes(p);
    p.click("modeTile-awareness");
    p.advance(3s);
    EXPECT_EQ(writes(p), before + 1) << "the selected tile writes again";
}

TEST(NoiseControl, RefusedModeShowsThePreviousOneAndTheMessage) {
    PanelHarness p;
    p.connected();
    p.show();
    p.earbuds.earbuds.setIgnored(CommandID::noiseControl);
    p.click("modeTile-off");
    EXPECT_EQ(selectedTiles(p), QStringList{"modeTile-off"}) << "shown at once";
    EXPECT_FALSE(p.shown("cancellationChips"));
    p.advance(5s);
    EXPECT_EQ(selectedTiles(p), QStringList{"modeTile-cancellation"});
    EXPECT_TRUE(p.shown("cancellationChips"));
    EXPECT_EQ(p.text("lastError"), refusal);
}

TEST(NoiseControl, ShowsOnlyWhatTheModeCalls) {
    struct Case {
        std::optional<ANCMode> mode;
        bool cancellationChips;
        bool awarenessChips;
    };
    for (const Case& c :
         {Case{std::nullopt, false, false}, Case{ANCMode::off, false, false},
          Case{ANCMode::cancellation, true, false}, Case{ANCMode::awareness, false, true}}) {
        SCOPED_TRACE(c.mode ? name(*c.mode).toStdString() : "absent");
        PanelHarness p;
        p.earbuds.earbuds.state().anc.mode = c.mode;
        p.earbuds.earbuds.state().anc.awarenessLevel = AwarenessLevel::voiceBoost;
        p.connected();
        p.show();
        ASSERT_EQ(p.client().anc().mode, c.mode);
        EXPECT_EQ(selectedTiles(p).size(), c.mode ? 1U : 0U);
        EXPECT_TRUE(p.shown("timedPlanRow"));
        EXPECT_EQ(p.shown("cancellationChips"), c.cancellationChips);
        EXPECT_EQ(p.shown("awarenessChips"), c.awarenessChips);
        EXPECT_FALSE(p.shown("intensitySlider")) << "voice boost has no intensity";
    }
}

TEST(NoiseControl, LevelChipsOfferEveryLevelAndCallTheClient) {
    PanelHarness p;
    // Noise cancelling with a level code the client does not know.
    p.earbuds.earbuds.setAnswer(CommandID::noiseControl,
                                {HuaweiPacket(CommandID::noiseControl, {{1, {9, 1}}})});
    p.connected();
    p.earbuds.earbuds.clearAnswer(CommandID::noiseControl);
    p.show();
    ASSERT_FALSE(p.client().anc().cancellationLevel.has_value());
    EXPECT_EQ(chipTitles(p, "cancellationChips"),
              (QStringList{"Cozy", "General", "Ultra", "Dual engine"}));
    EXPECT_TRUE(selectedChips(p, "cancellationChips").empty());

    p.click("chip-2", p.item("cancellationChips"));
    EXPECT_EQ(p.client().anc().cancellationLevel, CancellationLevel::ultra);
    EXPECT_EQ(selectedChips(p, "cancellationChips"), std::vector<int>{2});
    p.advance(3s);
    EXPECT_EQ(p.earbuds.earbuds.state().anc.cancellationLevel, CancellationLevel::ultra);

    p.click("modeTile-awareness");
    p.advance(3s);
    EXPECT_EQ(chipTitles(p, "awarenessChips"), (QStringList{"Standard", "Voice", "Adaptive"}));
    EXPECT_EQ(selectedChips(p, "awarenessChips"), std::vector<int>{0});
    EXPECT_FALSE(p.shown("intensitySlider"));
    p.click("chip-2", p.item("awarenessChips"));
    EXPECT_EQ(p.client().anc().awarenessLevel, AwarenessLevel::adaptive);
    EXPECT_TRUE(p.shown("intensitySlider"));
}

TEST(NoiseControl, SliderStartsAtTheClientsIntensityOrFive) {
    for (const std::optional<int> reported : {std::optional<int>(8), std::optional<int>()}) {
        SCOPED_TRACE(reported.value_or(-1));
        PanelHarness p;
        p.earbuds.earbuds.state().anc.mode = ANCMode::awareness;
        p.earbuds.earbuds.state().anc.awarenessLevel = AwarenessLevel::adaptive;
        p.earbuds.earbuds.state().anc.adaptiveIntensity = reported;
        p.connected();
        p.show();
        ASSERT_EQ(p.client().anc().adaptiveIntensity, reported);
        ASSERT_NE(slider(p), nullptr);
        EXPECT_DOUBLE_EQ(slider(p)->property("value").toDouble(), reported.value_or(5));
    }
}

TEST(NoiseControl, SliderWritesOnceOnReleaseAndIgnoresReportsWhileHeld) {
    PanelHarness p;
    p.earbuds.earbuds.state().anc.mode = ANCMode::awareness;
    p.earbuds.earbuds.state().anc.awarenessLevel = AwarenessLevel::adaptive;
    p.earbuds.earbuds.state().anc.adaptiveIntensity = 5;
    p.connected();
    p.show();
    QQuickItem* s = slider(p);
    ASSERT_NE(s, nullptr);
    p.layOut();
    QQuickWindow* window = p.qml->window.get();

    // A drag across several steps sends one value, the whole number under the thumb.
    std::size_t before = writes(p);
    p.qml->drag(sliderPoint(s, 5), sliderPoint(s, 9), 8);
    p.advance(3s);
    EXPECT_EQ(writes(p), before + 1);
    EXPECT_EQ(p.client().anc().adaptiveIntensity, 9);
    EXPECT_EQ(p.earbuds.earbuds.state().anc.adaptiveIntensity, 9);
    EXPECT_DOUBLE_EQ(s->property("value").toDouble(), 9.0);

    // A new value published while the thumb is held leaves the thumb where it is.
    QTest::mousePress(window, Qt::LeftButton, {}, sliderPoint(s, 9));
    QTest::mouseMove(window, sliderPoint(s, 7));
    QTest::mouseMove(window, sliderPoint(s, 3));
    QmlHarness::settle();
    ASSERT_DOUBLE_EQ(s->property("value").toDouble(), 3.0);
    p.client().setAdaptiveIntensity(8);
    p.advance(3s); // written and read back
    ASSERT_EQ(p.client().anc().adaptiveIntensity, 8);
    EXPECT_DOUBLE_EQ(s->property("value").toDouble(), 3.0);
    before = writes(p);
    QTest::mouseRelease(window, Qt::LeftButton, {}, sliderPoint(s, 3));
    QmlHarness::settle();
    EXPECT_EQ(p.client().anc().adaptiveIntensity, 3);
    EXPECT_DOUBLE_EQ(s->property("value").toDouble(), 3.0);
    p.advance(3s);
    EXPECT_EQ(p.earbuds.earbuds.state().anc.adaptiveIntensity, 3);
    EXPECT_EQ(writes(p), before + 1);

    // Reports after the release move the thumb again.
    p.client().setAdaptiveIntensity(6);
    QmlHarness::settle();
    EXPECT_DOUBLE_EQ(s->property("value").toDouble(), 6.0);
}

TEST(NoiseControl, SliderShowsTheOldIntensityWhenTheEarbudsRefuse) {
    PanelHarness p;
    p.earbuds.earbuds.state().anc.mode = ANCMode::awareness;
    p.earbuds.earbuds.state().anc.awarenessLevel = AwarenessLevel::adaptive;
    p.earbuds.earbuds.state().anc.adaptiveIntensity = 4;
    p.connected();
    p.show();
    QQuickItem* s = slider(p);
    ASSERT_NE(s, nullptr);
    p.layOut();
    p.earbuds.earbuds.setIgnored(CommandID::noiseControl);
    p.qml->drag(sliderPoint(s, 4), sliderPoint(s, 10), 6);
    EXPECT_DOUBLE_EQ(s->property("value").toDouble(), 10.0) << "shown at once";
    p.advance(5s);
    EXPECT_EQ(p.client().anc().adaptiveIntensity, 4);
    EXPECT_DOUBLE_EQ(s->property("value").toDouble(), 4.0);
    EXPECT_EQ(p.text("lastError"), refusal);
}

TEST(NoiseControl, TimedPlanRowShowsThePlanUntilItEnds) {
    struct Case {
        const char* button;
        const char* text;
    };
    for (const Case& c : {Case{"focusButton", "Focus until %1, then awareness"},
                          Case{"sleepButton", "Sleep at %1: pause and turn noise control off"}}) {
        SCOPED_TRACE(c.button);
        PanelHarness p;
        p.connected();
        p.show();
        EXPECT_EQ(p.text("focusButton"), QStringLiteral("Focus 25 min"));
        EXPECT_EQ(p.text("sleepButton"), QStringLiteral("Sleep in 30 min"));
        EXPECT_FALSE(p.shown("cancelPlanButton"));

        p.click(QString::fromLatin1(c.button));
        ASSERT_TRUE(p.client().timedPlan().has_value());
        EXPECT_FALSE(p.shown("focusButton"));
        EXPECT_FALSE(p.shown("sleepButton"));
        EXPECT_TRUE(p.shown("cancelPlanButton"));
        const QTime end = localTime(p.client().timedPlan()->endsAt);
        EXPECT_EQ(p.text("planText"),
                  QString::fromLatin1(c.text).arg(end.toString(QStringLiteral("HH:mm"))));

        p.click("cancelPlanButton");
        EXPECT_FALSE(p.client().timedPlan().has_value());
        EXPECT_TRUE(p.shown("focusButton"));
        EXPECT_TRUE(p.shown("sleepButton"));
        EXPECT_FALSE(p.shown("planText"));
    }
}

TEST(NoiseControl, PlanEndTimeIsTheLocalesShortTimeToTheMinute) {
    struct Case {
        QLocale locale;
        const char* format;
    };
    for (const Case& c :
         {Case{QLocale::c(), "HH:mm"}, Case{QLocale(QLocale::German, QLocale::Germany), "HH:mm"},
          Case{QLocale(QLocale::English, QLocale::UnitedStates), "h:mm AP"}}) {
        SCOPED_TRACE(c.locale.name().toStdString());
        DefaultLocale locale(c.locale);
        PanelHarness p;
        p.connected();
        p.show();
        p.click("focusButton");
        ASSERT_TRUE(p.client().timedPlan().has_value());
        const QTime end = localTime(p.client().timedPlan()->endsAt);
        EXPECT_EQ(p.text("planText"),
                  QStringLiteral("Focus until %1, then awareness")
                      .arg(c.locale.toString(end, QString::fromLatin1(c.format))));
    }
}

TEST(NoiseControl, ChoosingAModeByHandEndsThePlan) {
    PanelHarness p;
    p.earbuds.earbuds.state().anc.mode = ANCMode::off;
    p.connected();
    p.show();
    p.click("focusButton");
    EXPECT_EQ(p.client().anc().mode, ANCMode::cancellation) << "focus cancels noise at once";
    EXPECT_EQ(selectedTiles(p), QStringList{"modeTile-cancellation"});
    EXPECT_TRUE(p.shown("planText"));

    p.click("modeTile-off");
    EXPECT_FALSE(p.client().timedPlan().has_value());
    EXPECT_TRUE(p.shown("focusButton"));
    EXPECT_FALSE(p.shown("planText"));
}

TEST(NoiseControl, PlanEndsOnItsOwnAtItsTime) {
    PanelHarness p;
    p.connected();
    p.show();
    p.click("focusButton");
    p.advance(25min);
    EXPECT_FALSE(p.client().timedPlan().has_value());
    EXPECT_TRUE(p.shown("focusButton"));
    EXPECT_EQ(selectedTiles(p), QStringList{"modeTile-awareness"});
}
