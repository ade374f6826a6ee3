#include "Client/EqualizerShare.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavelin;
using EqualizerShare::SharedProfile;

namespace {

const std::vector<int> zeros(10, 0);
const std::vector<int> ramp{-60, -40, -20, -5, 0, 5, 20, 40, 59, 60};

std::optional<SharedProfile> decode(const char* text) {
    return EqualizerShare::decode(QUrl(QString::fromUtf8(text)));
}

QString link(const QString& name, const std::vector<int>& gains) {
    const auto url = EqualizerShare::encode(name, gains);
    return url ? url->toString(QUrl::FullyEncoded) : QStringLiteral("(none)");
}

} // namespace

TEST(EqualizerShare, EncodesTheTrimmedNameAndTheClampedGains) {
    EXPECT_EQ(link(QStringLiteral("  Bass boost  "), zeros),
              QStringLiteral("tavelin://eq?n=Bass%20boost&g=0,0,0,0,0,0,0,0,0,0"));
    EXPECT_EQ(link(QStringLiteral("Loud"), {70, -61, 0, 0, 0, 0, 0, 0, 0, 1}),
              QStringLiteral("tavelin://eq?n=Loud&g=60,-60,0,0,0,0,0,0,0,1"));
    // Characters that would change what the link says are escaped, and so is non-ASCII.
    EXPECT_EQ(link(QStringLiteral("a&g=1+b#c%"), zeros),
              QStringLiteral("tavelin://eq?n=a%26g%3D1%2Bb%23c%25&g=0,0,0,0,0,0,0,0,0,0"));
    EXPECT_EQ(link(QStringLiteral("Café"), zeros),
              QStringLiteral("tavelin://eq?n=Caf%C3%A9&g=0,0,0,0,0,0,0,0,0,0"));

    EXPECT_FALSE(EqualizerShare::encode(QStringLiteral("Nine"), std::vector<int>(9, 0)));
    EXPECT_FALSE(EqualizerShare::encode(QStringLiteral("Eleven"), std::vector<int>(11, 0)));
    EXPECT_FALSE(EqualizerShare::encode(QStringLiteral("   \n\t "), zeros));
}

TEST(EqualizerShare, DecodesWellFormedLinks) {
    const std::vector<std::pair<const char*, SharedProfile>> cases{
        {"tavelin://eq?n=Bass%20boost&g=0,0,0,0,0,0,0,0,0,0", {"Bass boost", zeros}},
        {"TAVELIN://EQ?n=A&g=0,0,0,0,0,0,0,0,0,0", {"A", zeros}},
        {"Tavelin://Eq/?n=A&g=0,0,0,0,0,0,0,0,0,0", {"A", zeros}},
        {"tavelin://eq?n=A&g=+5,99,-99,-0,0,0,0,0,0,-60",
         {"A", {5, 60, -60, 0, 0, 0, 0, 0, 0, -60}}},
        {"tavelin://eq?g=1,2,3,4,5,6,7,8,9,10&x=y&n=%20%20Mine%0A",
         {"Mine", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
        {"tavelin://eq?n=A&n=B&g=0,0,0,0,0,0,0,0,0,0&g=x", {"A", zeros}},
        // A plus sign is a plus sign, not a space.
        {"tavelin://eq?n=A+B&g=0,0,0,0,0,0,0,0,0,0", {"A+B", zeros}},
        {"tavelin://eq?n=Caf%C3%A9&g=0,0,0,0,0,0,0,0,0,0", {"Café", zeros}},
        {"tavelin://eq?n=A&g=99999999999999999,0,0,0,0,0,0,0,0,0",
         {"A", {60, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        // Names as the phone stores them: an emoji sequence joined with U+200D, a
        // right-to-left mark before Hebrew letters, a flag made of tag characters.
        {"tavelin://eq?n=%F0%9F%91%A8%E2%80%8D%F0%9F%91%A9&g=0,0,0,0,0,0,0,0,0,0",
         {"\U0001F468\u200D\U0001F469", zeros}},
        {"tavelin://eq?n=%E2%80%8F%D7%91%D7%A1&g=0,0,0,0,0,0,0,0,0,0",
         {"\u200F\u05D1\u05E1", zeros}},
        {"tavelin://eq?n=%F0%9F%8F%B4%F3%A0%81%A7%F3%A0%81%A2%F3%A0%81%BF&g=0,0,0,0,0,0,0,0,0,0",
         {"\U0001F3F4\U000E0067\U000E0062\U000E007F", zeros}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(decode(text), expected) << text;
    }
}

TEST(EqualizerShare, RefusesMalformedLinks) {
    const std::vector<const char*> refused{
        "",
        "eq?n=A&g=0,0,0,0,0,0,0,0,0,0",
        "https://eq?n=A&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://anc?n=A&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin:eq?n=A&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq/x?n=A&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq//?n=A&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq",
        "tavelin://eq?",
        "tavelin://eq?g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=%20%09&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?N=A&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A",
        "tavelin://eq?n=A&g",
        "tavelin://eq?n=A&g=",
        "tavelin://eq?n=A&g=0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A&g=0,0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A&g=0,0,,0,0,0,0,0,0,0",
        "tavelin://eq?n=A&g=0,0,0,0,0,0,0,0,0,",
        "tavelin://eq?n=A&g=0,%200,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A&g=0,1.5,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A&g=0,0x1,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A&g=0,+-1,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A&g=0,-,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A&g=0,99999999999999999999,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A&g=0,%D9%A3,0,0,0,0,0,0,0,0",
        // Control and format characters inside the name, and bytes that are not UTF-8.
        "tavelin://eq?n=A%07B&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A%0AB&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A%E2%80%8BB&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A%E2%80%AEB&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A%FFB&g=0,0,0,0,0,0,0,0,0,0",
        // A leading U+FEFF is a character like any other: in a name it is a format character
        // names do not hold, in a gain no digit, before an item's name another name.
        "tavelin://eq?n=%EF%BB%BFBass&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A%EF%BB%BFB&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A&g=%EF%BB%BF5,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?%EF%BB%BFn=A&g=0,0,0,0,0,0,0,0,0,0",
        "tavelin://eq?n=A&%EF%BB%BFg=0,0,0,0,0,0,0,0,0,0",
    };
    for (const char* text : refused) {
        EXPECT_EQ(decode(text), std::nullopt) << text;
    }
}

TEST(EqualizerShare, LongNamesAreCutToTwentyFourBytesOnACharacterBoundary) {
    // 30 bytes: nine three-byte characters and three letters; the cut may not split one.
    const QString longName = QStringLiteral("€€€€€€€€€abc");
    ASSERT_EQ(longName.toUtf8().size(), 30);
    const auto url = EqualizerShare::encode(longName, zeros);
    ASSERT_TRUE(url);
    const auto back = EqualizerShare::decode(*url);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, QStringLiteral("€€€€€€€€"));
    EXPECT_LE(back->name.toUtf8().size(), 24);

    // A link written elsewhere with the long name is cut the same way when read.
    const QString text = QStringLiteral("tavelin://eq?n=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(longName)) +
                         QStringLiteral("&g=0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(EqualizerShare::decode(QUrl(text)), back);
}

TEST(EqualizerShare, DecodingAnEncodedLinkGivesBackTheNameAndGains) {
    const std::vector<std::pair<QString, std::vector<int>>> cases{
        {QStringLiteral("  Bass boost  "), {70, -61, 0, 1, 2, 3, 4, 5, 6, 7}},
        {QStringLiteral("a&b=c+d#e%f?g/h"), ramp},
        {QStringLiteral("日本語のプロファイル名前"), ramp},
        {QStringLiteral("👍🏽 flags 🇩🇪🇫🇷 and more"), zeros},
        {QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 family"), zeros},
        {QStringLiteral("\u200F\u05D1\u05E1"), zeros},
        // The cut ends on a space: the name read back has no space at its end either.
        {QStringLiteral("abcdefghijklmnopqrstuvw xyz"), zeros},
    };
    for (const auto& [name, gains] : cases) {
        const auto url = EqualizerShare::encode(name, gains);
        ASSERT_TRUE(url) << name.toStdString();
        const auto back = EqualizerShare::decode(*url);
        ASSERT_TRUE(back) << name.toStdString();
        EXPECT_EQ(back->name, EqualizerShare::linkName(name)) << name.toStdString();
        EXPECT_FALSE(back->name.endsWith(QLatin1Char(' ')));
        std::vector<int> clamped;
        for (const int gain : gains) {
            clamped.push_back(std::clamp(gain, -60, 60));
        }
        EXPECT_EQ(back->gains, clamped) << name.toStdString();
    }
}
