#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

namespace tavelin {

/// There is one question on screen at a time, whoever asks: the shared-profile prompt, the
/// "bring the audio here" question and the settings window's confirmations. A question opens
/// through the gate and closes through it; while one is open, another asker is told no and
/// either waits for `closed` (the URL router) or drops its question with a log line.
///
/// The turn lasts as long as the question does, however it ends: a question drawn by a view
/// names that view as its holder, and the turn ends with the holder too, so a dialog
/// destroyed without closing (its page replaced) never keeps the turn from everyone else.
class QuestionGate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isOpen() const { return token_ != 0; }

    /// Opens the question `what` (a short name for the log): its token, or 0 when another
    /// question is open, which is logged. With a `holder`, the question also closes when the
    /// holder is destroyed.
    int open(const QString& what, QObject* holder = nullptr);
    /// Closes the question of `token`; a token of no open question (0, or a question closed
    /// already) changes nothing.
    void close(int token);

signals:
    /// The open question was answered: the gate is free.
    void closed();

private:
    int token_ = 0;
    int lastToken_ = 0;
    QString what_;
    QMetaObject::Connection holderGone_;
};

} // namespace tavelin
