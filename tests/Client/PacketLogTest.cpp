#include "support/ClientHarness.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

QStringList* captured = nullptr;

void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (captured != nullptr && qstrcmp(context.category, "client") == 0) {
        captured->append(message);
    }
}

} // namespace

// A line per packet is for someone who asks for it: by default a read round writes none
// (nor the connection's steps, which are info lines), and asking for the steps does not
// bring the packets with them.
TEST(PacketLog, PacketLinesAreDebugLinesThatAreOffUnlessAskedFor) {
    QLoggingCategory::setFilterRules(QString());
    QStringList lines;
    captured = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const auto packetLines = [&lines] {
        return lines.filter(QRegularExpression(QStringLiteral("^(TX|RX) command")));
    };
    {
        ClientHarness h;
        h.connected();
        EXPECT_TRUE(packetLines().isEmpty()) << packetLines().join('\n').toStdString();
        EXPECT_FALSE(lines.contains(QStringLiteral("status -> connected")));

        QLoggingCategory::setFilterRules(QStringLiteral("client.info=true"));
        h.client->refreshForPanel();
        h.clock.advance(std::chrono::milliseconds(100));
        EXPECT_TRUE(packetLines().isEmpty());

        QLoggingCategory::setFilterRules(QStringLiteral("client.debug=true"));
        h.client->refreshForPanel();
        h.clock.advance(std::chrono::milliseconds(100));
        EXPECT_FALSE(packetLines().isEmpty());
    }
    qInstallMessageHandler(previous);
    captured = nullptr;
    QLoggingCategory::setFilterRules(QString());
}
