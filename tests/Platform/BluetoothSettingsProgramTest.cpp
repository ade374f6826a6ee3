#include "Platform/BluetoothSettingsProgram.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

/// A PATH that holds exactly these programs, in /usr/bin.
BluetoothSettingsProgram::Finder pathWith(const QStringList& installed) {
    return [installed](const QString& name) {
        return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    };
}

} // namespace

TEST(BluetoothSettingsProgram, EachDesktopStartsItsOwnSettingsElseBlueman) {
    const QStringList everything{
        QStringLiteral("gnome-control-center"),
        QStringLiteral("systemsettings"),
        QStringLiteral("kcmshell5"),
        QStringLiteral("cinnamon-settings"),
        QStringLiteral("blueman-manager"),
    };
    const QStringList plasma5{QStringLiteral("kcmshell5"), QStringLiteral("blueman-manager")};
    const QStringList bluemanOnly{QStringLiteral("blueman-manager")};
    struct Row {
        const char* desktop;
        QStringList installed;
        const char* program; // nullptr: none, the button is hidden
        QStringList arguments;
    };
    const QStringList bluetooth{QStringLiteral("bluetooth")};
    const std::vector<Row> rows{
        {"GNOME", everything, "gnome-control-center", bluetooth},
        {"ubuntu:GNOME", everything, "gnome-control-center", bluetooth},
        {"KDE", everything, "systemsettings", {QStringLiteral("kcm_bluetooth")}},
        {"KDE", plasma5, "kcmshell5", bluetooth},
        {"plasma", everything, "systemsettings", {QStringLiteral("kcm_bluetooth")}},
        {"X-Cinnamon", everything, "cinnamon-settings", bluetooth},
        {"XFCE", everything, "blueman-manager", {}},
        {"LXQt", everything, "blueman-manager", {}},
        {"MATE", everything, "blueman-manager", {}},
        {"", everything, "blueman-manager", {}},
        {"i3", everything, "blueman-manager", {}},
        // A desktop whose own settings are missing falls back to blueman, else to nothing.
        {"GNOME", bluemanOnly, "blueman-manager", {}},
        {"KDE", {}, nullptr, {}},
        {"XFCE", {QStringLiteral("gnome-control-center")}, nullptr, {}},
        // Names in the variable never become programs or arguments.
        {"../../bin/sh:GNOME", bluemanOnly, "blueman-manager", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.desktop) + " with " +
                     row.installed.join(QLatin1Char(',')).toStdString());
        const auto chosen = BluetoothSettingsProgram::choose(QString::fromLatin1(row.desktop),
                                                             pathWith(row.installed));
        if (row.program == nullptr) {
            EXPECT_EQ(chosen, std::nullopt);
            continue;
        }
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->program, QStringLiteral("/usr/bin/") + QString::fromLatin1(row.program));
        EXPECT_EQ(chosen->arguments, row.arguments);
    }
}
