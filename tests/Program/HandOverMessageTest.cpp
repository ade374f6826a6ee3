#include "HandOverMessage.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

QUrl url(const char* text) {
    return QUrl(QString::fromUtf8(text));
}

} // namespace

TEST(HandOverMessage, AStartWithoutURLsAsksForThePanelAndOneWithURLsOpensThem) {
    EXPECT_EQ(HandOverMessage::fromArguments({}), (HandOverMessage{true, {}}));
    EXPECT_EQ(HandOverMessage::fromArguments({QStringLiteral("--connect")}),
              (HandOverMessage{true, {}}))
        << "the flag stays with the start that was given it";
    const HandOverMessage message = HandOverMessage::fromArguments(
        {QStringLiteral("tavelin://anc/on"), QStringLiteral("--connect"),
         QStringLiteral("TAVELIN://Audio/Here"), QStringLiteral("https://example.com/"),
         QStringLiteral("/tmp/file")});
    EXPECT_FALSE(message.show);
    EXPECT_EQ(message.urls, (QList<QUrl>{url("tavelin://anc/on"), url("TAVELIN://Audio/Here")}));
}

TEST(HandOverMessage, AStartWithOnlyRefusedLinksAsksForNothing) {
    // Any of these handed to a running copy must not bring its panel to the front.
    const std::vector<const char*> refused{"https://example.com/", "file:///etc/passwd",
                                           "tavelin:%zz",          "tavelin://anc/on bad",
                                           "not a link",           "",
                                           "mailto:a@b",           "tavelin"};
    for (const char* argument : refused) {
        SCOPED_TRACE(argument);
        const HandOverMessage message =
            HandOverMessage::fromArguments({QString::fromUtf8(argument)});
        EXPECT_EQ(message, HandOverMessage{});
        EXPECT_EQ(HandOverMessage::decode(message.encode()), HandOverMessage{})
            << "the running copy is asked for nothing";
        EXPECT_EQ(HandOverMessage::fromArguments(
                      {QStringLiteral("--connect"), QString::fromUtf8(argument)}),
                  HandOverMessage{});
    }
}

TEST(HandOverMessage, SurvivesTheWire) {
    const HandOverMessage message{
        true,
        {url("tavelin://anc/toggle"),
         QUrl(QStringLiteral("tavelin://eq?n=Bass Boost \u00e9\u00e8&g=1,-2,3,4,5,6,7,8,9,60")),
         url("tavelin://audio/here")}};
    const QByteArray wire = message.encode();
    EXPECT_EQ(wire.count('\n'), 5) << "one line each, the URLs percent-encoded";
    EXPECT_EQ(HandOverMessage::decode(wire), message);
    EXPECT_EQ(HandOverMessage::decode(HandOverMessage{}.encode()), HandOverMessage{});
}

TEST(HandOverMessage, DecodesOnlyWholeBoundedMessagesAndOnlyTheProgramsURLs) {
    const QByteArray wire = HandOverMessage{true, {url("tavelin://anc/on")}}.encode();
    EXPECT_EQ(HandOverMessage::decode(wire.left(wire.size() - 1)), std::nullopt)
        << "the closing line has not arrived";
    EXPECT_EQ(HandOverMessage::decode(QByteArray()), std::nullopt);

    const auto odd = HandOverMessage::decode(QByteArrayLiteral(
        "hello\nopen https://example.com/\nopen file:///etc/passwd\nopen tavelin://anc/off\n"
        "open \nopen tavelin://anc/%zz\nshow please\nend\nshow\n"));
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(*odd, (HandOverMessage{false, {url("tavelin://anc/off")}}))
        << "unknown lines, other schemes and what follows the end are left out";

    QByteArray huge(HandOverMessage::maxBytes - 4, 'x');
    huge += "\nend\n";
    EXPECT_EQ(HandOverMessage::decode(huge), std::nullopt);
}
