#pragma once

#include "Records/UpdateError.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// moc and the coroutine headers do not mix.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavelin {

class Clock;

/// The update checker's way to the network. `real()` works over Qt's network access;
/// tests put their own functions in its place.
struct UpdateFetcher {
    /// The end of a fetch: an error, or the HTTP status (absent: the answer was not HTTP)
    /// with the body for `fetch`.
    struct Answer {
        std::optional<UpdateError> error;
        std::optional<int> status;
        QByteArray body;
    };

    /// One running download as its caller sees it: the fetcher calls `progressed` whenever
    /// bytes arrive and sets `abort`, which ends the download with an error.
    struct Transfer {
        std::function<void()> progressed;
        std::function<void()> abort;
    };

    /// A GET that ignores cached data, ends after `timeout`, and fails when the body grows
    /// past `maxBytes`.
    std::function<QCoro::Task<Answer>(QUrl url, std::chrono::milliseconds timeout, qint64 maxBytes)>
        fetch;
    /// A GET whose body goes straight to the new file `path` (never held in memory); fails
    /// when the file cannot be created or written, or grows past `maxBytes`.
    std::function<QCoro::Task<Answer>(QUrl url, QString path, qint64 maxBytes,
                                      std::shared_ptr<Transfer> transfer)>
        download;

    /// The instance over Qt's network access, on the calling (main) thread.
    static UpdateFetcher real();
    /// `fetch` runs in the helper `program` (which answers with an `UpdateFetchReport` and
    /// is stopped when it has not ended `timeout` plus a few seconds after its start, timed
    /// on `clock`), so the TLS libraries are never loaded into this process for a check;
    /// `download` is `real()`'s. The clock must outlive the fetcher.
    static UpdateFetcher throughHelper(QString program, Clock& clock);
};

} // namespace tavelin
