#pragma once

#include "Records/UpdateFetcher.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tavelin {

/// What the network helper hands back for one fetch: a first line that says how the fetch
/// ended, then the body verbatim.
///
///     HTTP <status>\n<body>           an HTTP answer (any status, the caller judges it)
///     not HTTP\n                      an answer that was not HTTP
///     error network-block <text>\n    a refused secure connection
///     error stalled <text>\n          the server stopped answering (a time-out)
///     error interrupted <text>\n      the connection broke off before the whole answer
///     error other <text>\n            any other failure
///
/// The text of an error is one line: control characters become spaces.
struct UpdateFetchReport {
    /// The longest first line, newline included. An error text that would not fit is cut.
    static constexpr qsizetype maxFirstLineBytes = 1024;

    UpdateFetcher::Answer answer;

    /// The report of the answer. The fetcher's errors are of the four kinds above; any
    /// other kind travels as "other" with its description.
    QByteArray encode() const;

    /// The report in `bytes`, or nothing when it is malformed, of an unknown kind, or has a
    /// body longer than `maxBodyBytes`.
    static std::optional<UpdateFetchReport> decode(QByteArrayView bytes, qint64 maxBodyBytes);
};

} // namespace tavelin
