import QtQuick
import TavelinUI

// One line under the panel's controls saying that a newer version of the program can be
// had (found, or already downloaded and verified). It leads to the settings, whose update
// section downloads and installs it. The user can turn such notices off there; then, and
// in every other update state, it takes no room. The version comes from the update feed:
// the model hands it over as one short line, and it is cut with "…" rather than ever
// making the notice wider than the room its owner gives it.
ButtonBase {
    id: notice
    /// The update flow's state as the client model publishes it: {kind, version, message}.
    required property var updateState
    signal openSettings()

    readonly property var style: ThemedRoot.style
    readonly property bool offered: updateState !== undefined && updateState !== null
                                    && (updateState.kind === "available"
                                        || updateState.kind === "ready")

    StoredSetting {
        id: notify
        key: "notifyAboutUpdates"
        fallback: true
    }

    visible: offered && notify.value === true
    text: qsTr("Version %1 is available").arg(offered ? updateState.version : "")
    padding: 0
    hoverEnabled: true
    opacity: pressed ? 0.6 : 1

    // As wide as the symbol and the whole line at most; given less room, the line is cut.
    contentItem: Item {
        implicitWidth: icon.width + 4 + label.implicitWidth
        implicitHeight: Math.max(icon.height, label.implicitHeight)
        Symbol {
            id: icon
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow.down.circle"
            size: TextStyles.caption
            color: notice.style.secondaryLabel
        }
        PlainText {
            id: label
            objectName: "noticeText"
            anchors.left: icon.right
            anchors.leftMargin: 4
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: notice.text
            font.pixelSize: TextStyles.caption
            color: notice.style.secondaryLabel
        }
    }

    FocusRing {
        target: notice
        controlRadius: 4
    }

    onClicked: notice.openSettings()
}
