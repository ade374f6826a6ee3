// The update fetcher over Qt's network access, on the main thread.

#include "Records/UpdateFetcher.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace tavelin {

namespace {

QNetworkAccessManager& manager() {
    // One for the life of the process, made on first use on the main thread.
    static auto* shared = new QNetworkAccessManager();
    return *shared;
}

QNetworkRequest request(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

/// One request in flight: its reply, what arrived, and why this side stopped it, if it did.
/// The coroutines below keep only a pointer to it across their single wait.
struct Exchange {
    explicit Exchange(QNetworkReply* r) : reply(r) {}
    ~Exchange() { reply->deleteLater(); }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    QNetworkReply* reply;
    QByteArray body;
    std::optional<QString> stopped;
    std::unique_ptr<QFile> file;
    qint64 written = 0;
    qint64 maxBytes = 0;

    void stop(const QString& why) {
        if (!stopped) {
            stopped = why;
        }
        reply->abort();
    }

    // Bounded before it is kept: a larger answer is not what was asked for.
    void keep() {
        if (stopped || !reply->isOpen()) {
            return;
        }
        if (body.size() + reply->bytesAvailable() > maxBytes) {
            stop(QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes));
            return;
        }
        body.append(reply->readAll());
    }

    // Straight to the file, never held in memory.
    void store() {
        if (stopped || !reply->isOpen()) {
            return;
        }
        const QByteArray chunk = reply->readAll();
        if (written + chunk.size() > maxBytes) {
            stop(QStringLiteral("the download is larger than %1 bytes").arg(maxBytes));
            return;
        }
        if (file->write(chunk) != chunk.size()) {
            stop(QStringLiteral("could not write the download: %1").arg(file->errorString()));
            return;
        }
        written += chunk.size();
    }

    // The answer once the reply has finished. A network error wins over a status line that
    // arrived before it: a transfer cut half-way or stopped by its time-out is never
    // passed on as a whole answer.
    UpdateFetcher::Answer answer() const {
        UpdateFetcher::Answer answer;
        if (stopped) {
            answer.error = UpdateError::other(*stopped);
            return answer;
        }
        if (auto error = networkError()) {
            answer.error = error;
            return answer;
        }
        if (auto cut = shortOfItsLength()) {
            answer.error = cut;
            return answer;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid()) {
            // An HTTP error status is an answer; its meaning is the caller's to judge.
            answer.status = status.toInt();
            answer.body = body;
        }
        return answer; // without a status: not HTTP
    }

    // Qt can end a reply whose server closed the connection early without an error (an
    // HTTP/1.0 answer ends with its connection), so a body shorter than the length its
    // server stated is still a transfer cut half-way. A compressed body is decoded on the
    // way, so its size says nothing about the length sent.
    std::optional<UpdateError> shortOfItsLength() const {
        if (!reply->rawHeader("Content-Encoding").isEmpty()) {
            return std::nullopt;
        }
        bool stated = false;
        const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&stated);
        const qint64 received = file ? written : body.size();
        if (!stated || received >= length) {
            return std::nullopt;
        }
        return UpdateError::interrupted(
            QStringLiteral("the connection broke off after %1 of %2 bytes")
                .arg(received)
                .arg(length));
    }

    // The reply's error when it is the network's rather than a word on an HTTP status.
    std::optional<UpdateError> networkError() const {
        const QNetworkReply::NetworkError code = reply->error();
        const bool fromStatus = (code >= QNetworkReply::ContentAccessDenied &&
                                 code <= QNetworkReply::UnknownContentError) ||
                                (code >= QNetworkReply::InternalServerError &&
                                 code <= QNetworkReply::UnknownServerError);
        if (code == QNetworkReply::NoError ||
            (fromStatus && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())) {
            return std::nullopt;
        }
        switch (code) {
        case QNetworkReply::SslHandshakeFailedError:
            // A refused secure connection: something on the network stands in between.
            return UpdateError::networkBlock(reply->errorString());
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::TimeoutError:
            // Nothing stopped it on this side, so its time-out did: the server went quiet.
            return UpdateError::stalled(QStringLiteral("the update server stopped answering (%1)")
                                            .arg(reply->errorString()));
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::ProtocolFailure:
            return UpdateError::interrupted(
                QStringLiteral("the connection broke off before everything had arrived (%1)")
                    .arg(reply->errorString()));
        default:
            return UpdateError::other(reply->errorString());
        }
    }
};

/// `co_await Finished{reply}` resumes once the reply has finished (at once if it has).
class Finished {
public:
    explicit Finished(QNetworkReply* reply) : reply_(reply) {}
    bool await_ready() const noexcept { return reply_->isFinished(); }
    void await_suspend(std::coroutine_handle<> handle) {
        QObject::connect(
            reply_, &QNetworkReply::finished, reply_, [handle] { handle.resume(); },
            Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}

private:
    QNetworkReply* reply_;
};

std::shared_ptr<Exchange> startFetch(const QUrl& url, std::chrono::milliseconds timeout,
                                     qint64 maxBytes) {
    QNetworkRequest get = request(url);
    get.setTransferTimeout(static_cast<int>(timeout.count()));
    auto exchange = std::make_shared<Exchange>(manager().get(get));
    exchange->maxBytes = maxBytes;
    Exchange* raw = exchange.get();
    QObject::connect(exchange->reply, &QNetworkReply::readyRead, exchange->reply,
                     [raw] { raw->keep(); });
    return exchange;
}

QCoro::Task<UpdateFetcher::Answer> fetchAnswer(QUrl url, std::chrono::milliseconds timeout,
                                               qint64 maxBytes) {
    const std::shared_ptr<Exchange> exchange = startFetch(url, timeout, maxBytes);
    co_await Finished(exchange->reply);
    exchange->keep();
    co_return exchange->answer();
}

std::shared_ptr<Exchange> startDownload(const QUrl& url, const QString& path, qint64 maxBytes,
                                        const std::shared_ptr<UpdateFetcher::Transfer>& transfer) {
    auto file = std::make_unique<QFile>(path);
    // NewOnly: the file is made here and nowhere else, never opened through a planted one.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return nullptr;
    }
    auto exchange = std::make_shared<Exchange>(manager().get(request(url)));
    exchange->maxBytes = maxBytes;
    exchange->file = std::move(file);
    Exchange* raw = exchange.get();
    QObject::connect(exchange->reply, &QNetworkReply::readyRead, exchange->reply, [raw, transfer] {
        raw->store();
        if (transfer && transfer->progressed) {
            transfer->progressed();
        }
    });
    if (transfer) {
        const std::weak_ptr<Exchange> weak = exchange;
        transfer->abort = [weak] {
            if (auto running = weak.lock()) {
                running->stop(QStringLiteral("the download was stopped"));
            }
        };
    }
    return exchange;
}

UpdateFetcher::Answer endDownload(Exchange& exchange,
                                  const std::shared_ptr<UpdateFetcher::Transfer>& transfer) {
    exchange.store();
    if (transfer) {
        transfer->abort = nullptr;
    }
    if (!exchange.stopped && !exchange.file->flush()) {
        exchange.stopped =
            QStringLiteral("could not write the download: %1").arg(exchange.file->errorString());
    }
    exchange.file->close();
    return exchange.answer();
}

QCoro::Task<UpdateFetcher::Answer> downloadFile(QUrl url, QString path, qint64 maxBytes,
                                                std::shared_ptr<UpdateFetcher::Transfer> transfer) {
    const std::shared_ptr<Exchange> exchange = startDownload(url, path, maxBytes, transfer);
    if (!exchange) {
        UpdateFetcher::Answer answer;
        answer.error = UpdateError::other(QStringLiteral("could not create the download file"));
        co_return answer;
    }
    co_await Finished(exchange->reply);
    co_return endDownload(*exchange, transfer);
}

} // namespace

UpdateFetcher UpdateFetcher::real() {
    UpdateFetcher fetcher;
    fetcher.fetch = &fetchAnswer;
    fetcher.download = &downloadFile;
    return fetcher;
}

} // namespace tavelin
