#include "Records/UpdateFetchReport.h"

#include <gtest/gtest.h>

namespace tavelin {
namespace {

using Answer = UpdateFetcher::Answer;

Answer http(int status, const QByteArray& body) {
    Answer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

Answer failed(const UpdateError& error) {
    Answer answer;
    answer.error = error;
    return answer;
}

void expectSame(const Answer& got, const Answer& want, const char* name) {
    EXPECT_EQ(got.error, want.error) << name;
    EXPECT_EQ(got.status, want.status) << name;
    EXPECT_EQ(got.body, want.body) << name;
}

constexpr qint64 bound = 64;

TEST(UpdateFetchReport, EveryAnswerOfTheFetcherRoundTrips) {
    const QByteArray binary("\n\0\r\nHTTP 200\n\xff\xfe end\n", 20);
    struct Case {
        const char* name;
        Answer answer;
        const char* firstLine;
    };
    const Case cases[] = {
        {"status, empty body", http(200, {}), "HTTP 200"},
        {"status, binary body with newlines", http(200, binary), "HTTP 200"},
        {"error status with a body", http(404, "not found\n"), "HTTP 404"},
        {"status, body at the bound", http(503, QByteArray(bound, 'x')), "HTTP 503"},
        {"not HTTP", Answer{}, "not HTTP"},
        {"network block", failed(UpdateError::networkBlock("SSL handshake failed")),
         "error network-block SSL handshake failed"},
        {"stalled", failed(UpdateError::stalled(QStringLiteral("the server stopped answering"))),
         "error stalled the server stopped answering"},
        {"interrupted", failed(UpdateError::interrupted(QStringLiteral("connection closed"))),
         "error interrupted connection closed"},
        {"other", failed(UpdateError::other("Connection refused")),
         "error other Connection refused"},
        {"other, not ASCII",
         failed(UpdateError::other(QStringLiteral("Hôte « ünknown » 🙂"))), nullptr},
        {"other, no text", failed(UpdateError::other({})), "error other "},
    };
    for (const Case& c : cases) {
        const QByteArray encoded = UpdateFetchReport{c.answer}.encode();
        if (c.firstLine != nullptr) {
            EXPECT_EQ(encoded.left(encoded.indexOf('\n')), QByteArray(c.firstLine)) << c.name;
        }
        const auto decoded = UpdateFetchReport::decode(encoded, bound);
        ASSERT_TRUE(decoded) << c.name;
        expectSame(decoded->answer, c.answer, c.name);
    }
}

TEST(UpdateFetchReport, ErrorTextIsOneLineWithinTheBound) {
    const auto broken = UpdateFetchReport::decode(
        UpdateFetchReport{failed(UpdateError::other("first\nsecond\r\tthird"))}.encode(), bound);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->answer.error, UpdateError::other("first second  third"));

    // Cut at a character, never inside one.
    const QString longText = QString(2000, QChar(0x00e9));
    const QByteArray encoded =
        UpdateFetchReport{failed(UpdateError::networkBlock(longText))}.encode();
    EXPECT_LE(encoded.size(), UpdateFetchReport::maxFirstLineBytes);
    const auto cut = UpdateFetchReport::decode(encoded, bound);
    ASSERT_TRUE(cut);
    ASSERT_TRUE(cut->answer.error);
    EXPECT_EQ(cut->answer.error->kind, UpdateError::Kind::networkBlock);
    EXPECT_TRUE(longText.startsWith(cut->answer.error->description));
    EXPECT_GT(cut->answer.error->description.size(), 400);
}

TEST(UpdateFetchReport, MalformedUnknownAndOversizedReportsAreRefused) {
    const QByteArray tooLongLine =
        "error other " + QByteArray(UpdateFetchReport::maxFirstLineBytes, 'a') + "\n";
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"nothing", ""},
        {"no first line", "HTTP 200"},
        {"first line too long", tooLongLine},
        {"unknown case", "status 200\n"},
        {"case differs", "http 200\n"},
        {"status not a number", "HTTP abc\n"},
        {"status negative", "HTTP -1\n"},
        {"status too long", "HTTP 1000\n"},
        {"status missing", "HTTP \n"},
        {"status with a leading zero", "HTTP 020\n"},
        {"status with a space", "HTTP 2 0\n"},
        {"body over the bound", "HTTP 200\n" + QByteArray(bound + 1, 'x')},
        {"not HTTP with a body", "not HTTP\nx"},
        {"not HTTP with more", "not HTTP yes\n"},
        {"error without a kind", "error\n"},
        {"error of an unknown kind", "error timeout took too long\n"},
        {"error kind of the checker", "error badSignature forged\n"},
        {"error kind without its space", "error other\n"},
        {"error text not UTF-8", "error other \xff\xfe\n"},
        {"error text with a control character", "error other a\rb\n"},
        {"error with a body", "error other refused\nmore"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(UpdateFetchReport::decode(c.bytes, bound)) << c.name;
    }
}

} // namespace
} // namespace tavelin
