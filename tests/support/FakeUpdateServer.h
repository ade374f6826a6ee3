#pragma once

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

    UpdateFetcher fetcher() {
        UpdateFetcher fetcher;
        fetcher.fetch = [this](QUrl url, std::chrono::milliseconds, qint64) {
            return fetch(this, std::move(url));
        };
        fetcher.download = [this](QUrl url, QString path, qint64,
                                  std::shared_ptr<UpdateFetcher::Transfer> transfer) {
            return download(this, std::move(url), std::move(path), std::move(transfer));
        };
        return fetcher;
    }

private:
    UpdateFetcher::Answer answerFor(const QUrl& url) {
        requests.push_back(url);
        const auto found = answers.find(url.path());
        if (found != answers.end()) {
            return found->second;
        }
        UpdateFetcher::Answer missing;
        missing.status = 404;
        return missing;
    }

    static QCoro::Task<UpdateFetcher::Answer> fetch(FakeUpdateServer* self, QUrl url) {
        UpdateFetcher::Answer answer = self->answerFor(url);
        co_await self->clock_.sleep(self->delay);
        co_return answer;
    }

    static QCoro::Task<UpdateFetcher::Answer>
    download(FakeUpdateServer* self, QUrl url, QString path,
             std::shared_ptr<UpdateFetcher::Transfer> transfer) {
        UpdateFetcher::Answer answer = self->answerFor(url);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            UpdateFetcher::Answer failed;
            failed.error = UpdateError::other(QStringLiteral("could not create the file"));
            co_return failed;
        }
        if (self->hang) {
            auto stopped = std::make_shared<bool>(false);
            transfer->abort = [self, stopped] {
                ++self->aborted;
                *stopped = true;
            };
            const Clock::Duration step = self->trickle.count() > 0 ? self->trickle : self->delay;
            while (!*stopped) {
                if (!co_await self->clock_.sleep(step)) {
                    break;
                }
                if (self->trickle.count() > 0 && !*stopped && transfer->progressed) {
                    transfer->progressed();
                }
            }
            UpdateFetcher::Answer cut;
            cut.error = UpdateError::other(QStringLiteral("operation canceled"));
            co_return cut;
        }
        co_await self->clock_.sleep(self->delay);
        file.write(answer.body);
        file.close();
        answer.body.clear();
        co_return answer;
    }

    VirtualClock& clock_;
};

} // namespace tavelin::test
