#pragma once

#include <QObject>

class QSocketNotifier;

namespace tavelin {

/// Turns SIGTERM (and SIGINT) into a normal quit of the event loop: the handler only writes
/// a byte to a socket pair, and the loop reads it and emits `terminationRequested`.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tavelin
