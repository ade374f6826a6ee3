#include "FileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QWindow>

namespace tavelin {

std::function<bool()> FileChooser::available = [] {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
};

FileChooser::FileChooser(QObject* parent) : QObject(parent) {}

FileChooser::~FileChooser() {
    // The dialog has no parent widget: it goes with the view that asked for it, without a
    // word to that view, which is going too.
    if (dialog_) {
        dialog_->disconnect(this);
        delete dialog_.data();
    }
}

void FileChooser::setTitle(const QString& title) {
    if (title_ != title) {
        title_ = title;
        emit titleChanged();
    }
}

void FileChooser::setNameFilter(const QString& filter) {
    if (nameFilter_ != filter) {
        nameFilter_ = filter;
        emit nameFilterChanged();
    }
}

void FileChooser::setDefaultSuffix(const QString& suffix) {
    if (defaultSuffix_ != suffix) {
        defaultSuffix_ = suffix;
        emit defaultSuffixChanged();
    }
}

QString FileChooser::unavailableText() {
    return tr("No file dialog can be shown on this desktop, so no file can be chosen.");
}

void FileChooser::chooseSaveFile(const QString& suggestedName) {
    show(true, suggestedName);
}

void FileChooser::chooseOpenFile() {
    show(false, {});
}

void FileChooser::show(bool save, const QString& suggestedName) {
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    if (!available || !available()) {
        emit unavailable(unavailableText());
        return;
    }
    QWindow* asking = QGuiApplication::focusWindow();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    auto* dialog = new QFileDialog(nullptr, title_, folder, nameFilter_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(defaultSuffix_);
    if (!suggestedName.isEmpty()) {
        dialog->selectFile(suggestedName);
    }
    if (asking != nullptr) {
        // Placed over the window that asked, as its dialog.
        dialog->winId();
        if (QWindow* handle = dialog->windowHandle()) {
            handle->setTransientParent(asking);
        }
    }
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& file) { emit chosen(QUrl::fromLocalFile(file)); });
    connect(dialog, &QFileDialog::rejected, this, &FileChooser::cancelled);
    connect(dialog, &QObject::destroyed, this, &FileChooser::showingChanged);
    dialog_ = dialog;
    dialog->open();
    emit showingChanged();
}

} // namespace tavelin
