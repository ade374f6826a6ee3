#include "support/QmlTestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tavelin::test {

namespace {

QMutex expectedMutex;
QStringList expectedFragments;
QList<int> expectedCounts;

void failOnWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        return;
    }
    {
        QMutexLocker lock(&expectedMutex);
        for (qsizetype i = 0; i < expectedFragments.size(); ++i) {
            if (message.contains(expectedFragments[i])) {
                ++expectedCounts[i];
                return;
            }
        }
    }
    const char* category = context.category != nullptr ? context.category : "default";
    ADD_FAILURE() << "Qt " << (type == QtWarningMsg ? "warning" : "error") << " [" << category
                  << "]: " << message.toStdString();
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        const QString root = home_.path();
        for (const char* sub : {"runtime", "cache", "config", "data", "state"}) {
            QDir(root).mkpath(QString::fromLatin1(sub));
        }
        QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
        qputenv("XDG_CACHE_HOME", (root + "/cache").toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
        qputenv("XDG_STATE_HOME", (root + "/state").toUtf8());
        qputenv("QML_DISABLE_DISK_CACHE", "1");
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        qInstallMessageHandler(failOnWarning);
        // The widgets' application object, as in the program: the file dialogs need it.
        app_ = std::make_unique<QApplication>(argc_, argv_);
        // The views size their text from the application font. The offscreen platform has
        // no desktop font: one in points (13 pixels at 96 DPI, the size the views were drawn
        // for) stands in, so the views grow with QT_FONT_DPI as on a desktop.
        QFont font = QGuiApplication::font();
        font.setPointSizeF(9.75);
        QGuiApplication::setFont(font);
    }

    void TearDown() override {
        app_.reset();
        qInstallMessageHandler(nullptr);
    }

private:
    QTemporaryDir home_;
    int argc_ = 1;
    char name_[16] = "tavelin-ui-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

QString QmlTestEnvironment::screenshotFolder(const QString& fallback) {
    const QString dir = qEnvironmentVariable("TAVELIN_SCREENSHOT_DIR");
    return dir.isEmpty() ? fallback : dir;
}

QmlTestEnvironment::ExpectedWarnings::ExpectedWarnings(QString fragment)
    : fragment_(std::move(fragment)) {
    QMutexLocker lock(&expectedMutex);
    expectedFragments << fragment_;
    expectedCounts << 0;
}

QmlTestEnvironment::ExpectedWarnings::~ExpectedWarnings() {
    QMutexLocker lock(&expectedMutex);
    const qsizetype i = expectedFragments.lastIndexOf(fragment_);
    if (i >= 0) {
        expectedFragments.removeAt(i);
        expectedCounts.removeAt(i);
    }
}

int QmlTestEnvironment::ExpectedWarnings::seen() const {
    QMutexLocker lock(&expectedMutex);
    const qsizetype i = expectedFragments.lastIndexOf(fragment_);
    return i >= 0 ? expectedCounts[i] : 0;
}

} // namespace tavelin::test
