#include "FakeUpdateServer.h"

namespace tavelin::test {

UpdateFetcher FakeUpdateServer::fetcher() {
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

UpdateFetcher::Answer FakeUpdateServer::answerFor(const QUrl& url) {
    requests.push_back(url);
    const auto found = answers.find(url.path());
    if (found != answers.end()) {
        return found->second;
    }
    UpdateFetcher::Answer missing;
    missing.status = 404;
    return missing;
}

QCoro::Task<UpdateFetcher::Answer> FakeUpdateServer::fetch(FakeUpdateServer* self, QUrl url) {
    UpdateFetcher::Answer answer = self->answerFor(url);
    co_await self->clock_.sleep(self->delay);
    co_return answer;
}

QCoro::Task<UpdateFetcher::Answer>
FakeUpdateServer::download(FakeUpdateServer* self, QUrl url, QString path,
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

} // namespace tavelin::test

namespace tavelin::test {

QCoro::Task<bool> answerLater(bool value) {
    co_return value;
}

UpdateChecker::Services FakeUpdateServer::checkerServices(std::shared_ptr<SettingsStore> settings) {
    UpdateChecker::Services services;
    services.clock = &clock_;
    services.settings = std::move(settings);
    services.fetcher = fetcher();
    services.config.host = QStringLiteral("updates.example.org");
    services.config.publicKey = QByteArray(32, '\x01'); // any key: nothing is verified here
    services.currentVersion = [] { return QStringLiteral("1.0.0"); };
    services.installBlocker = [] { return std::optional<InstallBlocker>(); };
    services.preferredLanguages = [] { return QStringList{QStringLiteral("en")}; };
    return services;
}

} // namespace tavelin::test
