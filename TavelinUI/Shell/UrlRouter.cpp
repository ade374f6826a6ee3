#include "Shell/UrlRouter.h"

#include "Client/TavelinAction.h"
#include "Model/QuestionGate.h"
#include "Shell/ShellLog.h"

#include <utility>

namespace tavelin {

namespace {

const char* actionName(TavelinAction action) {
    switch (action) {
    case TavelinAction::ancOff:
        return "ancOff";
    case TavelinAction::ancOn:
        return "ancOn";
    case TavelinAction::ancAwareness:
        return "ancAwareness";
    case TavelinAction::ancToggle:
        return "ancToggle";
    case TavelinAction::audioHere:
        return "audioHere";
    }
    return "unknown";
}

} // namespace

UrlRouter::UrlRouter(Handlers handlers) : handlers_(std::move(handlers)) {
    if (handlers_.questions) {
        // From the event loop: the question that closed is still unwinding.
        resume_ = QObject::connect(
            handlers_.questions, &QuestionGate::closed, handlers_.questions, [this] { drain(); },
            Qt::QueuedConnection);
    }
}

UrlRouter::~UrlRouter() {
    QObject::disconnect(resume_);
}

void UrlRouter::open(const QList<QUrl>& urls) {
    int dropped = 0;
    for (const QUrl& url : urls) {
        if (queue_.size() < maxWaiting) {
            queue_.push_back(url);
        } else {
            ++dropped;
        }
    }
    if (dropped > 0) {
        qCInfo(lcShell, "%d URLs dropped: too many waiting", dropped);
    }
    drain();
}

void UrlRouter::drain() {
    if (busy_) {
        return;
    }
    busy_ = true;
    while (!queue_.empty() && !mustWait(queue_.front())) {
        const QUrl url = queue_.front();
        queue_.pop_front();
        handle(url);
    }
    busy_ = false;
}

bool UrlRouter::mustWait(const QUrl& url) {
    if (!handlers_.questions || !handlers_.questions->isOpen() ||
        parseAction(url) != TavelinAction::audioHere) {
        return false;
    }
    if (!std::exchange(waitLogged_, true)) {
        qCInfo(lcShell, "bring audio here waits: another question is open");
    }
    return true;
}

void UrlRouter::handle(const QUrl& url) {
    const std::optional<TavelinAction> action = parseAction(url);
    if (!action) {
        qCInfo(lcShell, "URL without action, offered to the profile prompt");
        if (handlers_.offerSharedProfile) {
            handlers_.offerSharedProfile(url);
        }
        return;
    }
    qCInfo(lcShell, "URL action %s", actionName(*action));
    if (*action == TavelinAction::audioHere) {
        waitLogged_ = false;
        const int question =
            handlers_.questions ? handlers_.questions->open(QStringLiteral("bring audio")) : 0;
        const bool agreed = handlers_.confirmAudioHere && handlers_.confirmAudioHere();
        if (handlers_.questions) {
            handlers_.questions->close(question);
        }
        qCInfo(lcShell, "bring audio here %s", agreed ? "confirmed" : "cancelled");
        if (!agreed) {
            return;
        }
    }
    if (handlers_.perform) {
        handlers_.perform(*action);
    }
}

} // namespace tavelin
