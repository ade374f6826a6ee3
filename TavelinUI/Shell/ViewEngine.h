#pragma once

class QQmlEngine;

namespace tavelin {

class ClientModel;
class SettingsModel;

/// Readies a QML engine for the views before it loads any of them.
struct ViewEngine {
    /// Makes the `TavelinUI` module importable, installs the symbol images and sets what
    /// the `Client` and `AppSettings` singletons of this engine are. Models left null are
    /// made empty (no client; the process-wide settings store). The controls' style comes
    /// from the module's qtquickcontrols2.conf (Fusion unless the user chose one).
    static void prepare(QQmlEngine& engine, ClientModel* client, SettingsModel* settings);
};

} // namespace tavelin
