#include "Platform/SDPScannerOutput.h"

#include "Support/Checked.h"

#include <QByteArray>
#include <QUuid>
#include <QXmlStreamReader>

#include <cstring>
#include <optional>

namespace tavelin {

namespace {

constexpr quint16 serviceNameAttribute = 0x0100;
constexpr quint16 protocolDescriptorListAttribute = 0x0004;
constexpr quint32 rfcommProtocolUUID = 0x0003;
// Deeper nesting than any real record; keeps the reading of hostile output flat.
constexpr int depthLimit = 16;

/// One element of a record's value: its tag, its "value" and "encoding" attributes and the
/// elements inside it.
struct Element {
    QString name;
    QString value;
    QString encoding;
    std::vector<Element> children;
};

/// Reads the element the reader has just started, with everything inside it; false when the
/// XML ends badly or nests too deep.
bool readElement(QXmlStreamReader& xml, Element& out, int depth) {
    out.name = xml.name().toString();
    out.value = xml.attributes().value(QLatin1String("value")).toString();
    out.encoding = xml.attributes().value(QLatin1String("encoding")).toString();
    while (xml.readNextStartElement()) {
        if (depth >= depthLimit) {
            return false;
        }
        Element child;
        if (!readElement(xml, child, depth + 1)) {
            return false;
        }
        out.children.push_back(std::move(child));
    }
    return !xml.hasError();
}

std::optional<quint32> number(const QString& text) {
    bool ok = false;
    const quint32 value = text.toUInt(&ok, 0);
    return ok ? std::optional(value) : std::nullopt;
}

/// A UUID written as 0x-prefixed 16- or 32-bit number, or in full; the short form of a full
/// UUID on the Bluetooth base, else nothing.
std::optional<quint32> shortUuid(const QString& text) {
    if (text.startsWith(QLatin1String("0x"))) {
        return number(text);
    }
    const QUuid uuid(text);
    // The Bluetooth base UUID: xxxxxxxx-0000-1000-8000-00805F9B34FB.
    const QUuid base(0, 0, 0x1000, 0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB);
    if (uuid.isNull() || uuid.data2 != base.data2 || uuid.data3 != base.data3 ||
        std::memcmp(uuid.data4, base.data4, sizeof uuid.data4) != 0) {
        return std::nullopt;
    }
    return uuid.data1;
}

std::optional<QString> text(const Element& value) {
    if (value.name != QLatin1String("text")) {
        return std::nullopt;
    }
    QString out = value.encoding == QLatin1String("hex")
                      ? QString::fromUtf8(QByteArray::fromHex(value.value.toLatin1()))
                      : value.value;
    // The helper cuts a name at its first NUL, but only in its plain form.
    if (const qsizetype nul = out.indexOf(QChar(0)); nul >= 0) {
        out.truncate(nul);
    }
    if (out.isEmpty()) {
        return std::nullopt;
    }
    return out;
}

/// The channel of the RFCOMM entry of a protocol descriptor list: the entry whose first item
/// is the RFCOMM UUID, its second item.
std::optional<std::uint8_t> rfcommChannel(const Element& list) {
    if (list.name != QLatin1String("sequence")) {
        return std::nullopt;
    }
    for (const Element& protocol : list.children) {
        if (protocol.name != QLatin1String("sequence") || protocol.children.size() < 2 ||
            protocol.children[0].name != QLatin1String("uuid") ||
            shortUuid(protocol.children[0].value) != rfcommProtocolUUID) {
            continue;
        }
        const Element& parameter = protocol.children[1];
        if (!parameter.name.startsWith(QLatin1String("uint"))) {
            return std::nullopt;
        }
        const auto value = number(parameter.value);
        const auto channel = value ? checkedCast<std::uint8_t>(*value) : std::nullopt;
        // RFCOMM channels run from 1 to 30.
        if (channel && *channel > 0) {
            return channel;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

/// The record of one XML document; false when it is not well formed.
bool readRecord(QByteArrayView document, std::vector<RFCOMMService>& out) {
    QXmlStreamReader xml(document.toByteArray());
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("record")) {
        return false;
    }
    RFCOMMService service;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("attribute")) {
            xml.skipCurrentElement();
            continue;
        }
        const auto id = number(xml.attributes().value(QLatin1String("id")).toString());
        Element attribute;
        if (!readElement(xml, attribute, 0)) {
            return false;
        }
        if (!id || attribute.children.empty()) {
            continue;
        }
        if (*id == serviceNameAttribute) {
            service.name = text(attribute.children.front());
        } else if (*id == protocolDescriptorListAttribute) {
            service.channelID = rfcommChannel(attribute.children.front());
        }
    }
    if (xml.hasError()) {
        return false;
    }
    out.push_back(std::move(service));
    return true;
}

} // namespace

std::vector<RFCOMMService> SDPScannerOutput::services(QByteArrayView output) {
    std::vector<RFCOMMService> out;
    if (output.size() > sizeLimit) {
        return out;
    }
    const auto decoded = QByteArray::fromBase64Encoding(output.toByteArray().trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return out;
    }
    // The documents follow each other without a separator; each starts with its XML
    // declaration.
    const QByteArrayView all(*decoded);
    const QByteArrayView declaration("<?xml");
    qsizetype start = all.indexOf(declaration);
    while (start >= 0) {
        const qsizetype next = all.indexOf(declaration, start + 1);
        const QByteArrayView document =
            next < 0 ? all.sliced(start) : all.sliced(start, next - start);
        if (!readRecord(document, out)) {
            break;
        }
        start = next;
    }
    return out;
}

} // namespace tavelin
