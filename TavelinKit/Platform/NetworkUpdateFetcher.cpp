// The update fetcher over Qt's network access, on the main thread.

#include "Records/UpdateFetcher.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace tavelin {

namespace {

QNetworkAccessManager& manager() {
    // One for the life of the process, made on first use on the main thread.
    static auto* shared = new QNetworkAccessManager();
    return *shared;
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
using Reply = std::unique_ptr<QNetworkReply, ReplyDeleter>;

QNetworkRequest request(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

std::optional<int> statusOf(QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt;
}

// The answer once the reply has finished; `stopped` names why this side ended it, if it did.
UpdateFetcher::Answer finish(QNetworkReply& reply, const std::optional<QString>& stopped) {
    UpdateFetcher::Answer answer;
    if (stopped) {
        answer.error = UpdateError::other(*stopped);
        return answer;
    }
    answer.status = statusOf(reply);
    if (reply.error() == QNetworkReply::NoError || answer.status) {
        // An HTTP error status is an answer; its meaning is the caller's to judge.
        return answer;
    }
    // A refused secure connection: something on the network stands in between.
    if (reply.error() == QNetworkReply::SslHandshakeFailedError) {
        answer.error = UpdateError::networkBlock(reply.errorString());
        return answer;
    }
    answer.error = UpdateError::other(reply.errorString());
    return answer;
}

QCoro::Task<UpdateFetcher::Answer> fetchAnswer(QUrl url, std::chrono::milliseconds timeout,
                                               qint64 maxBytes) {
    QNetworkRequest get = request(url);
    get.setTransferTimeout(static_cast<int>(timeout.count()));
    Reply reply(manager().get(get));
    auto body = std::make_shared<QByteArray>();
    auto stopped = std::make_shared<std::optional<QString>>();
    QNetworkReply* raw = reply.get();
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, body, stopped, maxBytes] {
        // Bounded before it is kept: a larger answer is not what was asked for.
        if (body->size() + raw->bytesAvailable() > maxBytes) {
            *stopped = QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes);
            raw->abort();
            return;
        }
        body->append(raw->readAll());
    });
    if (!raw->isFinished()) {
        co_await qCoro(raw, &QNetworkReply::finished);
    }
    if (!*stopped && raw->bytesAvailable() > 0) {
        if (body->size() + raw->bytesAvailable() > maxBytes) {
            *stopped = QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes);
        } else {
            body->append(raw->readAll());
        }
    }
    UpdateFetcher::Answer answer = finish(*raw, *stopped);
    if (!answer.error) {
        answer.body = std::move(*body);
    }
    co_return answer;
}

QCoro::Task<UpdateFetcher::Answer> downloadFile(QUrl url, QString path, qint64 maxBytes,
                                                std::shared_ptr<UpdateFetcher::Transfer> transfer) {
    auto file = std::make_shared<QFile>(path);
    // NewOnly: the file is made here and nowhere else, never opened through a planted one.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        UpdateFetcher::Answer answer;
        answer.error = UpdateError::other(
            QStringLiteral("could not create the download file: %1").arg(file->errorString()));
        co_return answer;
    }
    Reply reply(manager().get(request(url)));
    QNetworkReply* raw = reply.get();
    auto stopped = std::make_shared<std::optional<QString>>();
    auto written = std::make_shared<qint64>(0);
    const auto store = [raw, file, stopped, written, maxBytes] {
        if (*stopped) {
            return;
        }
        const QByteArray chunk = raw->readAll();
        if (*written + chunk.size() > maxBytes) {
            *stopped = QStringLiteral("the download is larger than %1 bytes").arg(maxBytes);
            raw->abort();
            return;
        }
        if (file->write(chunk) != chunk.size()) {
            *stopped = QStringLiteral("could not write the download: %1").arg(file->errorString());
            raw->abort();
            return;
        }
        *written += chunk.size();
    };
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [store, transfer] {
        store();
        if (transfer && transfer->progressed) {
            transfer->progressed();
        }
    });
    if (transfer) {
        transfer->abort = [guard = QPointer<QNetworkReply>(raw), stopped] {
            if (guard) {
                if (!*stopped) {
                    *stopped = QStringLiteral("the download was stopped");
                }
                guard->abort();
            }
        };
    }
    if (!raw->isFinished()) {
        co_await qCoro(raw, &QNetworkReply::finished);
    }
    store();
    if (transfer) {
        transfer->abort = nullptr;
    }
    if (!*stopped && !file->flush()) {
        *stopped = QStringLiteral("could not write the download: %1").arg(file->errorString());
    }
    file->close();
    co_return finish(*raw, *stopped);
}

} // namespace

UpdateFetcher UpdateFetcher::real() {
    UpdateFetcher fetcher;
    fetcher.fetch = &fetchAnswer;
    fetcher.download = &downloadFile;
    return fetcher;
}

} // namespace tavelin
