#include "Platform/SDPScannerOutput.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

/// One record as the SDP helper prints it, with a name attribute and a protocol list.
QByteArray record(const QByteArray& name, const QByteArray& protocols) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<record>\n"
                     "  <attribute id=\"0x0000\">\n    <uint32 value=\"0x00010003\"/>\n"
                     "  </attribute>\n";
    if (!protocols.isEmpty()) {
        out += "  <attribute id=\"0x0004\">\n    <sequence>\n" + protocols +
               "    </sequence>\n  </attribute>\n";
    }
    if (!name.isEmpty()) {
        out += "  <attribute id=\"0x0100\">\n    " + name + "\n  </attribute>\n";
    }
    return out + "</record>";
}

QByteArray rfcomm(const QByteArray& uuid, const QByteArray& channel) {
    return "      <sequence>\n        <uuid value=\"0x0100\"/>\n      </sequence>\n"
           "      <sequence>\n        <uuid value=\"" +
           uuid + "\"/>\n        " + channel + "\n      </sequence>\n";
}

} // namespace

TEST(SDPScannerOutput, RecordsBecomeNamesAndChannelsInOrder) {
    const QByteArray printed =
        record("<text value=\"Serial Port\"/>", rfcomm("0x0003", "<uint8 value=\"0x03\"/>")) +
        // A name in the helper's hexadecimal form, an RFCOMM UUID written in full.
        record("<text encoding=\"hex\" value=\"434f4d320a00\"/>",
               rfcomm("00000003-0000-1000-8000-00805f9b34fb", "<uint8 value=\"0x01\"/>")) +
        // No name; a protocol list without RFCOMM.
        record("", "      <sequence>\n        <uuid value=\"0x0100\"/>\n"
                   "        <uint16 value=\"0x0019\"/>\n      </sequence>\n") +
        // Channel 0 and a channel that does not fit a byte are no channels; "&amp;" is "&".
        record("<text value=\"A &amp; B\"/>", rfcomm("0x0003", "<uint8 value=\"0x00\"/>")) +
        record("<text value=\"Wide\"/>", rfcomm("0x0003", "<uint16 value=\"0x0100\"/>"));
    const std::vector<RFCOMMService> expected = {
        {QStringLiteral("Serial Port"), std::uint8_t{3}},
        {QStringLiteral("COM2\n"), std::uint8_t{1}},
        {std::nullopt, std::nullopt},
        {QStringLiteral("A & B"), std::nullopt},
        {QStringLiteral("Wide"), std::nullopt},
    };
    EXPECT_EQ(SDPScannerOutput::services(printed.toBase64()), expected);
    // The helper ends its output with a line break.
    EXPECT_EQ(SDPScannerOutput::services(printed.toBase64() + "\n"), expected);
}

TEST(SDPScannerOutput, FaultyOutputGivesTheRecordsBeforeTheFault) {
    const QByteArray good =
        record("<text value=\"Serial Port\"/>", rfcomm("0x0003", "<uint8 value=\"0x03\"/>"));
    const std::vector<RFCOMMService> first = {{QStringLiteral("Serial Port"), std::uint8_t{3}}};

    EXPECT_TRUE(SDPScannerOutput::services("").empty());
    EXPECT_TRUE(SDPScannerOutput::services("not base64!").empty());
    EXPECT_TRUE(SDPScannerOutput::services(QByteArray("<record>").toBase64()).empty());
    // A cut document, and one nested deeper than any record.
    EXPECT_EQ(SDPScannerOutput::services((good + good.left(good.size() / 2)).toBase64()), first);
    QByteArray deep = "<?xml version=\"1.0\"?><record><attribute id=\"0x0004\">";
    for (int i = 0; i < 100; ++i) {
        deep += "<sequence>";
    }
    EXPECT_EQ(SDPScannerOutput::services((good + deep).toBase64()), first);
    // Too much output is not read at all.
    EXPECT_TRUE(
        SDPScannerOutput::services((good + QByteArray(SDPScannerOutput::sizeLimit, ' ')).toBase64())
            .empty());
}
