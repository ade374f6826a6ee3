#pragma once

#include "Link/RFCOMMPlatform.h"

#include <QByteArrayView>

#include <vector>

namespace tavelin {

/// What Qt's SDP helper program (`sdpscanner`, the one QtBluetooth itself runs) prints for a
/// device: its service records as XML documents, one after the other, in base64.
struct SDPScannerOutput {
    /// The most output that is read; a device announces a few kilobytes.
    static constexpr qsizetype sizeLimit = 1024 * 1024;

    /// Each record's service name (attribute 0x0100, absent when missing or empty) and
    /// RFCOMM channel (from its protocol descriptor list, absent when it has none), in the
    /// order printed. Output that is not base64, too large, or not well-formed XML gives the
    /// records read before the fault.
    static std::vector<RFCOMMService> services(QByteArrayView output);
};

} // namespace tavelin
