#include "support/TaskRunner.h"
#include "support/UpdateHarness.h"

#include <QDateTime>
#include <QTimeZone>

#include <functional>

namespace tavelin {
namespace {

using namespace std::chrono_literals;
using test::launch;

QDateTime dateAt(Clock::WallTime time) {
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count(),
        QTimeZone::utc());
}

class UpdateCheckTest : public test::UpdateHarness {
protected:
    int feedRequests() const {
        return static_cast<int>(
            std::count_if(server.requests.begin(), server.requests.end(), [](const QUrl& url) {
                return url.path() == QStringLiteral("/latest.json");
            }));
    }
};

TEST_F(UpdateCheckTest, AutomaticCheckRunsWhenSwitchedOnAndADayHasPassed) {
    struct Case {
        const char* name;
        std::optional<std::chrono::seconds> lastCheckAgo; // negative: in the future
        QVariant notify;
        bool checks;
    };
    const Case cases[] = {
        {"never checked", std::nullopt, {}, true},
        {"a second short of a day", 86399s, {}, false},
        {"exactly a day", 86400s, {}, true},
        {"a date in the future", -3600s, {}, true},
        {"switched off", std::nullopt, false, false},
        {"switch stored as text", std::nullopt, QStringLiteral("maybe"), true},
    };
    serveFeed(QStringLiteral("1.0.0"));
    for (const Case& c : cases) {
        checker.reset();
        server.requests.clear();
        settings->remove(UpdateChecker::lastCheckKey);
        settings->remove(UpdateChecker::notifyKey);
        if (c.lastCheckAgo) {
            settings->setValue(UpdateChecker::lastCheckKey,
                               dateAt(clock.wallNow() - *c.lastCheckAgo));
        }
        if (c.notify.isValid()) {
            settings->setValue(UpdateChecker::notifyKey, c.notify);
        }
        make().startAutomaticChecks();
        clock.advance(1s);
        EXPECT_EQ(feedRequests(), c.checks ? 1 : 0) << c.name;
        EXPECT_EQ(checker->state(), c.checks ? UpdateState::upToDate() : UpdateState::idle())
            << c.name;
    }
}

TEST_F(UpdateCheckTest, HourlyTimerLeavesAnOfferAloneAndChecksAgainADayLater) {
    serveFeed();
    UpdateChecker& updates = make();
    updates.startAutomaticChecks();
    updates.startAutomaticChecks(); // one timer, one check
    clock.advance(1s);
    EXPECT_EQ(feedRequests(), 1);
    EXPECT_EQ(updates.state(), UpdateState::available(QStringLiteral("2.0.0")));
    clock.advance(72h);
    EXPECT_EQ(feedRequests(), 1) << "an offer stays on show";

    // Up to date: the next hourly firing a day after the last check fetches again.
    checker.reset();
    server.requests.clear();
    settings->remove(UpdateChecker::lastCheckKey);
    serveFeed(QStringLiteral("1.0.0"));
    make().startAutomaticChecks();
    clock.advance(1s);
    EXPECT_EQ(checker->state(), UpdateState::upToDate());
    clock.advance(24h - 2s);
    EXPECT_EQ(feedRequests(), 1);
    clock.advance(1s); // the 24th hourly firing, exactly a day after the check began
    EXPECT_EQ(feedRequests(), 2);
    EXPECT_EQ(checker->state(), UpdateState::checking());
}

TEST_F(UpdateCheckTest, CheckStatesAndLines) {
    const QString moved =
        UpdateChecker::blockedMessage(QStringLiteral("2.0.0"), InstallBlocker::notAnApp, QString());
    const QString invalid = UpdateChecker::invalidInstallerMessage();
    struct Case {
        const char* name;
        std::function<void(UpdateCheckTest&)> setup;
        bool silent;
        UpdateState state;
        std::optional<QString> line; // absent: no line at all
    };
    const auto answer = [](std::optional<int> status, std::optional<UpdateError> error) {
        UpdateFetcher::Answer a;
        a.status = status;
        a.error = std::move(error);
        return a;
    };
    const std::vector<Case> cases{
        {"newer", [](auto& t) { t.serveFeed(); }, false,
         UpdateState::available(QStringLiteral("2.0.0")),
         QStringLiteral("new version 2.0.0 available (this is 1.0.0)")},
        {"the same after one v", [](auto& t) { t.serveFeed(QStringLiteral("v1.0.0")); }, true,
         UpdateState::upToDate(), QStringLiteral("up to date: this is 1.0.0, the latest is 1.0.0")},
        {"two letters v lose one", [](auto& t) { t.serveFeed(QStringLiteral("vv2.0")); }, true,
         UpdateState::upToDate(), QStringLiteral("up to date: this is 1.0.0, the latest is v2.0")},
        {"minimum system ignored",
         [](auto& t) {
             t.serveFeed(QStringLiteral("2.0.0"), std::nullopt,
                         {{QStringLiteral("minOS"), QStringLiteral("99")}});
         },
         true, UpdateState::available(QStringLiteral("2.0.0")),
         QStringLiteral("new version 2.0.0 available (this is 1.0.0)")},
        {"plain http",
         [](auto& t) {
             t.serveFeed(QStringLiteral("2.0.0"), QStringLiteral("http://") + host + archivePath);
         },
         true, UpdateState::failed(invalid), std::nullopt},
        {"another host",
         [](auto& t) {
             t.serveFeed(QStringLiteral("2.0.0"), QStringLiteral("https://evil.example/u.tar.gz"));
         },
         false, UpdateState::failed(invalid), std::nullopt},
        {"no address",
         [](auto& t) { t.serveFeed(QStringLiteral("2.0.0"), QStringLiteral("not a url")); }, false,
         UpdateState::failed(invalid), std::nullopt},
        {"cannot replace itself",
         [](auto& t) {
             t.serveFeed();
             t.blocker = InstallBlocker::notAnApp;
         },
         true, UpdateState::failed(moved),
         QStringLiteral(
             "new version 2.0.0 available but the app cannot replace itself here (notAnApp)")},
        {"folder not writable",
         [](auto& t) {
             t.serveFeed();
             t.blocker = InstallBlocker::noWriteAccess;
         },
         false, UpdateState::available(QStringLiteral("2.0.0")),
         QStringLiteral("new version 2.0.0 available (this is 1.0.0)")},
        {"status 404", [](auto&) {}, false,
         UpdateState::failed(QStringLiteral("The update server answered with HTTP status 404.")),
         QStringLiteral("could not check: the update server answered with HTTP status 404")},
        {"status 304 in the background",
         [&](auto& t) { t.server.answers[QStringLiteral("/latest.json")] = answer(304, {}); }, true,
         UpdateState::idle(),
         QStringLiteral(
             "could not check (background): the update server answered with HTTP status 304")},
        {"not HTTP",
         [&](auto& t) {
             t.server.answers[QStringLiteral("/latest.json")] = answer(std::nullopt, {});
         },
         false, UpdateState::failed(QStringLiteral("The update server's answer was not HTTP.")),
         QStringLiteral("could not check: the update server's answer was not HTTP")},
        {"blocked secure connection",
         [&](auto& t) {
             t.server.answers[QStringLiteral("/latest.json")] =
                 answer(std::nullopt, UpdateError::networkBlock(QStringLiteral("TLS refused")));
         },
         false,
         UpdateState::failed(
             QStringLiteral("This network blocks updates.example.org; try another network.")),
         QStringLiteral("could not check: TLS refused")},
        {"feed without digest in the background",
         [](auto& t) {
             t.server.serve(QStringLiteral("/latest.json"),
                            R"({"version":"2.0.0","url":"https://updates.example.org/u"})");
         },
         true, UpdateState::idle(),
         QStringLiteral("could not check (background): the update feed has no \"sha256\"")},
    };
    for (const Case& c : cases) {
        checker.reset();
        server.answers.clear();
        blocker.reset();
        DiagnosticLog::clear();
        c.setup(*this);
        UpdateChecker& updates = make();
        const auto done = launch(updates.check(c.silent));
        EXPECT_EQ(updates.state(), UpdateState::checking()) << c.name;
        EXPECT_EQ(settings->value(UpdateChecker::lastCheckKey).toDateTime(),
                  dateAt(clock.wallNow()))
            << c.name << ": the day's check counts from its start";
        clock.advance(1s);
        EXPECT_TRUE(*done) << c.name;
        EXPECT_EQ(updates.state(), c.state) << c.name << ": " << updates.state().text.toStdString();
        EXPECT_EQ(lines(), c.line ? QStringList{*c.line} : QStringList{}) << c.name;
        EXPECT_EQ(updates.latest().has_value(),
                  c.state.kind == UpdateState::Kind::available || c.state.text == moved)
            << c.name;
    }
}

TEST_F(UpdateCheckTest, AFolderThatIsNotTavelinsOwnSaysWhyAndHowToMendIt) {
    programFolder = QStringLiteral("/home/ann/.local/opt/Tavelin");
    const struct {
        InstallBlocker blocker;
        const char* cause;
        const char* mend;
    } cases[] = {
        {InstallBlocker::noFileList, "has no list of the files Tavelin installed there",
         "Install Tavelin again into that folder with its install script (scripts/install "
         "--prefix /home/ann/.local/opt/Tavelin)"},
        {InstallBlocker::unreadableFileList,
         "the list of the files Tavelin installed in /home/ann/.local/opt/Tavelin "
         "(.tavelin-files) cannot be read",
         "Install Tavelin again into that folder with its install script (scripts/install "
         "--prefix /home/ann/.local/opt/Tavelin)"},
        {InstallBlocker::unlistedFiles,
         "/home/ann/.local/opt/Tavelin holds files that Tavelin did not install",
         "Install Tavelin into a folder of its own with its install script"},
    };
    for (const auto& c : cases) {
        checker.reset();
        DiagnosticLog::clear();
        blocker = c.blocker;
        serveFeed();
        UpdateChecker& updates = make();
        launch(updates.check(false));
        clock.advance(1s);
        const QString text = updates.state().text;
        EXPECT_EQ(updates.state().kind, UpdateState::Kind::failed) << name(c.blocker).toStdString();
        for (const char* part : {"Version 2.0.0 is available.", c.cause, c.mend}) {
            EXPECT_TRUE(text.contains(QLatin1String(part))) << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("~/.local/opt with"))) << text.toStdString();
        EXPECT_EQ(lines(), QStringList{QStringLiteral("new version 2.0.0 available but the app "
                                                      "cannot replace itself here (") +
                                       name(c.blocker) + u')'});

        // A folder that stops being Tavelin's own after the offer: the download says the same.
        checker.reset();
        blocker.reset();
        UpdateChecker& offered = make();
        launch(offered.check(false));
        clock.advance(1s);
        ASSERT_EQ(offered.state(), UpdateState::available(QStringLiteral("2.0.0")));
        blocker = c.blocker;
        server.requests.clear();
        launch(offered.download());
        EXPECT_EQ(offered.state(),
                  UpdateState::failed(UpdateChecker::blockerMessage(c.blocker, programFolder)));
        EXPECT_EQ(text, QStringLiteral("Version 2.0.0 is available. ") + offered.state().text);
        EXPECT_TRUE(server.requests.empty());
    }
}

TEST_F(UpdateCheckTest, FirmwareTableIsReplacedWholeAndOutlivesFeedsWithoutOne) {
    UpdateChecker& updates = make();
    const auto checkWith = [&](QJsonObject extra) {
        serveFeed(QStringLiteral("1.0.0"), std::nullopt, extra);
        launch(updates.check(true));
        clock.advance(1s);
    };
    checkWith({{QStringLiteral("firmware"),
                QJsonObject{{QStringLiteral("FreeBuds Pro"), QStringLiteral("1.2.0")}}}});
    EXPECT_EQ(updates.state(), UpdateState::upToDate());
    EXPECT_EQ(updates.newerFirmware(QStringLiteral("freebuds pro"), QStringLiteral("1.1.9")),
              QStringLiteral("1.2.0"));
    checkWith({});
    EXPECT_EQ(updates.knownFirmware().size(), 1U) << "a feed without a table keeps the old one";
    checkWith({{QStringLiteral("firmware"),
                QJsonObject{{QStringLiteral("FreeClip"), QStringLiteral("3.0")}}}});
    EXPECT_EQ(updates.knownFirmware(),
              (std::map<QString, QString>{{QStringLiteral("FreeClip"), QStringLiteral("3.0")}}));
}

TEST_F(UpdateCheckTest, InvalidAddressKeepsTheEarlierOfferAndNotesFollowTheLanguage) {
    UpdateChecker& updates = make();
    serveFeed(
        QStringLiteral("2.0.0"), std::nullopt,
        {{QStringLiteral("notes"), QJsonObject{{QStringLiteral("de"), QStringLiteral("Neu")},
                                               {QStringLiteral("en"), QStringLiteral("New")}}}});
    launch(updates.check(false));
    clock.advance(1s);
    EXPECT_EQ(updates.releaseNotes(), QStringLiteral("New"));
    languages = {QStringLiteral("DE-at")};
    EXPECT_EQ(updates.releaseNotes(), QStringLiteral("Neu"));
    languages.clear();
    EXPECT_EQ(updates.releaseNotes(), QStringLiteral("New"));

    const UpdateFeed kept = *updates.latest();
    serveFeed(QStringLiteral("3.0.0"), QStringLiteral("http://") + host + archivePath);
    launch(updates.check(false));
    clock.advance(1s);
    EXPECT_EQ(updates.state(), UpdateState::failed(UpdateChecker::invalidInstallerMessage()));
    EXPECT_EQ(updates.latest(), kept);
}

} // namespace
} // namespace tavelin
