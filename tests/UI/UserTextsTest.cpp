#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

// Every text a user sees says what is true on this Linux desktop: no words of another
// system's settings, file manager or permissions. The views' QML (every string in it), the
// translation sources and the texts the C++ hands to translation are searched.

namespace {

const QRegularExpression foreignWords(
    QStringLiteral(R"re(\b(Mac|Macs|macOS|Finder|System Settings|Accessibility)\b)re"));

QString repository() {
    return QDir(QStringLiteral(TAVELIN_TESTS_DIR "/..")).absolutePath();
}

QStringList filesUnder(const QString& folder, const QStringList& patterns) {
    QStringList files;
    QDirIterator it(repository() + QLatin1Char('/') + folder, patterns, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    return files;
}

QString read(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return QString::fromUtf8(f.readAll());
}

/// Every double-quoted text of a QML or JavaScript file (those in comments too: they say
/// nothing of another system either).
QStringList literals(const QString& source) {
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    QStringList found;
    auto it = literal.globalMatch(source);
    while (it.hasNext()) {
        found << it.next().captured(1);
    }
    return found;
}

/// The texts handed to translation in C++: tr("..."), qsTr("...") and translate(context,
/// "...").
QStringList translatedTexts(const QString& source) {
    static const QRegularExpression call(QStringLiteral(
        R"re(\b(?:tr|qsTr|QT_TR_NOOP)\(\s*"((?:[^"\\]|\\.)*)"|translate\(\s*"[^"]*"\s*,\s*"((?:[^"\\]|\\.)*)")re"));
    QStringList found;
    auto it = call.globalMatch(source);
    while (it.hasNext()) {
        const auto match = it.next();
        found << (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
    }
    return found;
}

void expectNoForeignWords(const QString& file, const QStringList& texts) {
    for (const QString& text : texts) {
        const auto match = foreignWords.match(text);
        EXPECT_FALSE(match.hasMatch())
            << QDir(repository()).relativeFilePath(file).toStdString() << ": \""
            << text.toStdString() << "\" says \"" << match.captured(1).toStdString() << "\"";
    }
}

} // namespace

TEST(UserTexts, SayNothingOfAnotherSystem) {
    const QStringList qml = filesUnder(QStringLiteral("TavelinUI"), {"*.qml", "*.js"});
    ASSERT_GT(qml.size(), 10) << "the views were found";
    for (const QString& file : qml) {
        expectNoForeignWords(file, literals(read(file)));
    }
    for (const QString& folder :
         {QStringLiteral("TavelinUI"), QStringLiteral("Tavelin"), QStringLiteral("TavelinKit")}) {
        for (const QString& file : filesUnder(folder, {"*.cpp", "*.h"})) {
            expectNoForeignWords(file, translatedTexts(read(file)));
        }
    }
    for (const QString& file : filesUnder(QString(), {"*.ts", "*.desktop"})) {
        if (!file.contains(QStringLiteral("/build"))) {
            expectNoForeignWords(file, {read(file)});
        }
    }
}

TEST(UserTexts, TheSearchCatchesTheWordsAndSparesOthers) {
    const QStringList caught{"Not connected to this Mac", "Open the Finder",
                             "Pair in System Settings › Bluetooth", "allow Accessibility.",
                             "needs macOS 14"};
    for (const QString& text : caught) {
        EXPECT_TRUE(foreignWords.match(text).hasMatch()) << text.toStdString();
    }
    const QStringList spared{"Machine name", "MAC address", "macro", "Emacs", "this computer"};
    for (const QString& text : spared) {
        EXPECT_FALSE(foreignWords.match(text).hasMatch()) << text.toStdString();
    }
    EXPECT_EQ(literals(QStringLiteral("text: qsTr(\"a\") // \"b\"\n x: \"c\\\"d\"")),
              (QStringList{"a", "b", "c\\\"d"}));
    EXPECT_EQ(translatedTexts(QStringLiteral(
                  R"re(tr("one"); QCoreApplication::translate("Ctx", "two %1").arg(3);)re")),
              (QStringList{"one", "two %1"}));
}
