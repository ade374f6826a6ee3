#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

namespace tavelin {

/// The text of bytes that are valid UTF-8 throughout; nothing otherwise, so broken outside
/// text is refused rather than shown with replacement characters. A U+FEFF at the start is
/// the character it is, not a marker to skip: these bytes are a value, not a whole file.
inline std::optional<QString> strictUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace tavelin
