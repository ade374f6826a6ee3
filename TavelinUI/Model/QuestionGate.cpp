#include "Model/QuestionGate.h"

#include "Shell/ShellLog.h"

#include <limits>

namespace tavelin {

int QuestionGate::open(const QString& what, QObject* holder) {
    if (isOpen()) {
        qCInfo(lcShell).noquote() << "question" << what << "not shown:" << what_
                                  << "is open already";
        return 0;
    }
    // Never 0, never the token of a question closed before.
    lastToken_ = lastToken_ == std::numeric_limits<int>::max() ? 1 : lastToken_ + 1;
    token_ = lastToken_;
    what_ = what;
    if (holder) {
        const int token = token_;
        holderGone_ = connect(holder, &QObject::destroyed, this, [this, token] {
            qCInfo(lcShell).noquote() << "question" << what_ << "went with its view";
            close(token);
        });
    }
    return token_;
}

void QuestionGate::close(int token) {
    if (token == 0 || token != token_) {
        return;
    }
    disconnect(holderGone_);
    holderGone_ = {};
    token_ = 0;
    what_.clear();
    emit closed();
}

} // namespace tavelin
