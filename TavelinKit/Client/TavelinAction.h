#pragma once

#include <QUrl>

#include <optional>

namespace tavelin {

/// What the user can ask for from outside the views: an action URL, a desktop action or
/// the global hot key.
enum class TavelinAction {
    ancOff,       // noise control off
    ancOn,        // noise cancelling
    ancAwareness, // awareness
    ancToggle,    // between noise cancelling and awareness
    audioHere,    // bring the earbuds' audio to this computer
};

/// The action of a URL such as "tavelin://anc/off": scheme "tavelin", host "anc" with the
/// word "off", "on", "awareness" or "toggle", or host "audio" with the word "here"; letter
/// case does not matter, query and fragment are ignored. Nothing for any other URL.
std::optional<TavelinAction> parseAction(const QUrl& url);

} // namespace tavelin
