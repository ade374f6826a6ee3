#pragma once

class QQmlEngine;

namespace tavelin {

class ClientModel;
class SettingsModel;

/// Readies a QML engine for the views before it loads any of them.
struct ViewEngine {
    /// Makes the `TavelinUI` module importable, installs the symbol images, chooses the
    /// controls' style (Fusion, which follows the themed palette) unless one was chosen,
    /// and sets what the `Client` and `AppSettings` singletons of this engine are. Models
    /// left null are made empty (no client; the process-wide settings store).
    static void prepare(QQmlEngine& engine, ClientModel* client, SettingsModel* settings);
};

} // namespace tavelin
