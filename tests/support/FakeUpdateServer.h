#pragma once

#include "Records/UpdateChecker.h"
#include "Records/UpdateFetcher.h"
#include "VirtualClock.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <vector>

namespace tavelin::test {

/// A task that has finished with `value`.
QCoro::Task<bool> answerLater(bool value);

/// An update server on the virtual clock: every fetch and download takes `delay` of virtual
/// time and answers from the tables by the address's path. A download writes the body of
/// its entry to the file it is given, as the real one does.
class FakeUpdateServer {
public:
    explicit FakeUpdateServer(VirtualClock& clock) : clock_(clock) {}

    /// Answers by path; a path without an entry answers 404.
    std::map<QString, UpdateFetcher::Answer> answers;
    Clock::Duration delay{1000};
    /// Downloads send nothing and never end until their caller aborts them; each
    /// `trickle` of virtual time they report progress, unless it is zero.
    bool hang = false;
    Clock::Duration trickle{0};
    std::vector<QUrl> requests;
    int aborted = 0;

    void serve(const QString& path, const QByteArray& body, int status = 200) {
        UpdateFetcher::Answer answer;
        answer.status = status;
        answer.body = body;
        answers[path] = answer;
    }

    UpdateFetcher fetcher();

    /// The services of a checker that runs version 1.0.0, prefers English notes, may
    /// replace itself and asks this server at "updates.example.org".
    UpdateChecker::Services checkerServices(std::shared_ptr<SettingsStore> settings);

private:
    UpdateFetcher::Answer answerFor(const QUrl& url);
    // Coroutines live in the source file: clang 14 cannot emit inline ones under the
    // sanitizers' debug information.
    static QCoro::Task<UpdateFetcher::Answer> fetch(FakeUpdateServer* self, QUrl url);
    static QCoro::Task<UpdateFetcher::Answer>
    download(FakeUpdateServer* self, QUrl url, QString path,
             std::shared_ptr<UpdateFetcher::Transfer> transfer);

    VirtualClock& clock_;
};

} // namespace tavelin::test
