#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QFileDialog;

namespace tavelin {

/// Lets the user choose a file to save to or to open, through the widgets' file dialog: it
/// exists wherever the program runs (the tray already needs the widgets), uses the
/// desktop's own dialog where Qt's platform theme offers one, and needs no QML module of
/// its own. The dialog is modal but not run in a loop of its own: the answer comes as a
/// signal. Where no file dialog can be shown (views hosted without the widgets'
/// application object), `unavailable` says so in words fit to show.
class FileChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The title of the dialog's window.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    /// The filter shown in the dialog, such as "Settings files (*.json)".
    Q_PROPERTY(QString nameFilter READ nameFilter WRITE setNameFilter NOTIFY nameFilterChanged)
    /// Added to a name typed without one when saving.
    Q_PROPERTY(
        QString defaultSuffix READ defaultSuffix WRITE setDefaultSuffix NOTIFY defaultSuffixChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)

public:
    explicit FileChooser(QObject* parent = nullptr);
    ~FileChooser() override;

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString nameFilter() const { return nameFilter_; }
    void setNameFilter(const QString& filter);
    QString defaultSuffix() const { return defaultSuffix_; }
    void setDefaultSuffix(const QString& suffix);
    bool showing() const { return !dialog_.isNull(); }

    /// Asks for a file to save to, suggesting `suggestedName` in the user's documents.
    Q_INVOKABLE void chooseSaveFile(const QString& suggestedName);
    /// Asks for one existing file to open.
    Q_INVOKABLE void chooseOpenFile();

    /// The text `unavailable` carries.
    static QString unavailableText();
    /// Whether a file dialog can be shown: widgets need the widgets' application object,
    /// without which a dialog would abort the program. Tests replace it.
    static std::function<bool()> available;

signals:
    void chosen(const QUrl& file);
    void cancelled();
    void unavailable(const QString& text);
    void titleChanged();
    void nameFilterChanged();
    void defaultSuffixChanged();
    void showingChanged();

private:
    void show(bool save, const QString& suggestedName);

    QString title_;
    QString nameFilter_;
    QString defaultSuffix_;
    QPointer<QFileDialog> dialog_;
};

} // namespace tavelin
