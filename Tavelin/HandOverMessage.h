#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tavelin {

/// What a second start of the program hands to the copy that already runs: show the panel,
/// or open the "tavelin:" URLs from its command line.
///
/// On the wire it is lines of ASCII: "show", "open <percent-encoded URL>", then "end".
struct HandOverMessage {
    /// The most a message may take; a peer that sends more is cut off.
    static constexpr qsizetype maxBytes = 64 * 1024;

    bool show = false;
    QList<QUrl> urls;

    /// From the program's arguments (without the program's own name): the "tavelin:" URLs
    /// among them, in order; `show` only when there are no links at all. Options ("--connect")
    /// belong to the copy that starts and are not handed over; any other argument that is not
    /// a well-formed "tavelin:" URL is refused with a log line.
    static HandOverMessage fromArguments(const QStringList& arguments);

    QByteArray encode() const;
    /// Nothing until the closing line has arrived, and nothing for more than `maxBytes`.
    /// Lines it does not know and URLs of other schemes are left out.
    static std::optional<HandOverMessage> decode(const QByteArray& bytes);

    /// A URL the program opens: scheme "tavelin", in any letter case.
    static bool isProgramURL(const QUrl& url);

    bool operator==(const HandOverMessage&) const = default;
};

} // namespace tavelin
