#pragma once

#include <QString>
#include <QStringList>

namespace tavelin::test {

/// The process set-up of the view tests: private XDG folders (no test touches $HOME), the
/// offscreen platform, one QApplication (as in the program), and a Qt message handler that fails
/// the running test on every warning, so a view that logs a QML warning fails its test. Registered
/// with GoogleTest by linking this library.
struct QmlTestEnvironment {
    /// The folder under which screenshots go: $TAVELIN_SCREENSHOT_DIR, else `fallback`.
    static QString screenshotFolder(const QString& fallback);
    /// Lets the given warning text through for the duration of a scope (for tests that
    /// check that something warns).
    class ExpectedWarnings {
    public:
        explicit ExpectedWarnings(QString fragment);
        ~ExpectedWarnings();
        ExpectedWarnings(const ExpectedWarnings&) = delete;
        ExpectedWarnings& operator=(const ExpectedWarnings&) = delete;
        /// How many warnings containing the fragment were seen.
        int seen() const;

    private:
        QString fragment_;
    };
};

} // namespace tavelin::test
