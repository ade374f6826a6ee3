#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tavelin {

/// One custom ten-band equalizer profile stored on the earbuds.
struct CustomEqualizer {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QList<int> gains READ gainList)

public:
    /// The inclusive range of one band's gain, in tenths of a decibel.
    struct GainRange {
        int lowerBound;
        int upperBound;
        constexpr bool contains(int gain) const { return gain >= lowerBound && gain <= upperBound; }
    };

    static constexpr std::size_t bandCount = 10;
    /// Band labels in band order.
    static constexpr std::array<const char*, bandCount> bandLabels{
        "60", "125", "250", "500", "1k", "2k", "4k", "8k", "12k", "16k"};
    /// -6.0 dB to +6.0 dB.
    static constexpr GainRange gainRange{-60, 60};
    /// The first id of a user profile; on the wire an id is one byte, so they end at 255.
    static constexpr int firstID = 100;
    static constexpr int maxNameBytes = 24;
    static constexpr int maxProfiles = 5;

    /// The profile's number on the earbuds; identifies the record.
    int id = firstID;
    /// The user's name for the profile; at most `maxNameBytes` UTF-8 bytes go on the wire.
    QString name;
    /// One gain per band, in band order, in tenths of a decibel.
    std::vector<int> gains;

    /// Ten gains of 0.
    static std::vector<int> flat() { return std::vector<int>(bandCount, 0); }

    /// The band's name for accessibility ("60 Hz", "1 kHz"); empty outside 0 to 9.
    static QString spokenBandName(int index);

    /// The longest prefix of whole user-perceived characters whose UTF-8 size is at most
    /// `maxBytes`. A character built of several code points (a flag, a letter with combining
    /// accents) is kept whole or left out, never cut.
    static QString truncatedName(const QString& text, int maxBytes);

    /// A character a profile name may not hold (in a share link or a settings file): a
    /// control character, or a format character other than those that names from the
    /// phone carry (the joiners of emoji and scripts, the direction marks, the soft hyphen,
    /// the tags of flag sequences). Views strip the direction marks when they show a name.
    static bool isRefusedInName(char32_t c);
    /// The first such character of `name`, if any.
    static std::optional<char32_t> refusedCharacter(const QString& name);

    /// Why a text cannot be a profile's name. One rule for every place a name is made or
    /// goes: the editor keeps no name with a fault, a settings file holds none, and a share
    /// link carries none.
    enum class NameFault {
        /// Nothing but white space and line breaks.
        blank,
        /// More than `maxNameBytes` bytes of UTF-8.
        tooLong,
        /// A tab, a line break or another control character.
        controlCharacter,
        /// An invisible formatting character that `isRefusedInName` refuses.
        formatCharacter,
    };
    /// The first fault of `name` in that order; nothing for a name that may be stored.
    static std::optional<NameFault> nameFault(const QString& name);

    /// `name` without the characters `isRefusedInName` refuses; everything else is kept as
    /// it is. A name the phone stored with such a character reads the same without it.
    static QString withoutRefusedCharacters(const QString& name);

    /// A name as it is typed or pasted into the editor, made fit to store: without the
    /// characters `isRefusedInName` refuses and without line or paragraph separators (a name
    /// is one line), then cut by `truncatedName` to `maxNameBytes`. Blanks stay, so only a
    /// blank name can still have a fault.
    static QString editedName(const QString& text);

    /// The smallest id from `firstID` up that `used` does not hold.
    static int lowestFreeID(const std::vector<int>& used);

    QList<int> gainList() const { return QList<int>(gains.begin(), gains.end()); }

    bool operator==(const CustomEqualizer&) const = default;
};

} // namespace tavelin
