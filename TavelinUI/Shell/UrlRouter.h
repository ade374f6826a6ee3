#pragma once

#include "Client/TavelinAction.h"

#include <QList>
#include <QMetaObject>
#include <QUrl>

#include <deque>
#include <functional>

namespace tavelin {

class QuestionGate;

/// Carries out the URLs the program is asked to open, in the order they arrive: action URLs
/// ("tavelin://anc/on", "tavelin://audio/here") through the client, anything else to the
/// shared-profile prompt, which ignores what is not an equalizer share link.
///
/// Bringing the audio here asks first, every time. The questions are modal and let events
/// through while they are up, so URLs that arrive meanwhile (another start of the program,
/// say) wait in line: there is never more than one question on screen. The line is short:
/// a flood of URLs while a question is up cannot pile up question after question. The same
/// holds for questions of others (the shared-profile prompt, a confirmation in the settings
/// window): with `questions` given, bringing the audio here waits, with the URLs behind it,
/// until the question on screen has been answered.
class UrlRouter {
public:
    /// URLs waiting beyond this many are dropped (and logged).
    static constexpr std::size_t maxWaiting = 8;

    struct Handlers {
        /// Runs an action on the client (the client ignores noise-control actions while the
        /// earbuds are not connected).
        std::function<void(TavelinAction)> perform;
        /// Asks whether to bring the audio to this computer; true when the user agreed.
        std::function<bool()> confirmAudioHere;
        /// Offers to add the equalizer profile of a share link; ignores any other URL.
        std::function<void(const QUrl&)> offerSharedProfile;
        /// The program's one-question-at-a-time gate; none: this router's own line only.
        QuestionGate* questions = nullptr;
    };

    explicit UrlRouter(Handlers handlers);
    ~UrlRouter();
    UrlRouter(const UrlRouter&) = delete;
    UrlRouter& operator=(const UrlRouter&) = delete;

    /// Queues the URLs and, unless a URL is being handled already, handles the queue.
    void open(const QList<QUrl>& urls);

    /// A URL is being handled (a question may be on screen).
    bool isBusy() const { return busy_; }

private:
    /// Handles the waiting URLs in order until the line is empty or its first URL must wait
    /// for another question.
    void drain();
    /// The URL asks a question, and another is on screen.
    bool mustWait(const QUrl& url);
    void handle(const QUrl& url);

    Handlers handlers_;
    std::deque<QUrl> queue_;
    bool busy_ = false;
    bool waitLogged_ = false;
    QMetaObject::Connection resume_;
};

} // namespace tavelin
