import QtQuick
import QtQuick.Layouts
import TavelinUI

// One tile each for the left and the right earbud, and one for the case once the earbuds
// have reported its level. An earbud without a level of its own shows the overall level.
RowLayout {
    id: row
    /// The client's battery record.
    required property var battery

    function known(value) {
        return value !== undefined && value !== null
    }

    spacing: 8

    BatteryTile {
        objectName: "leftTile"
        icon: "l.circle.fill"
        title: qsTr("Left")
        level: row.known(row.battery.left) ? row.battery.left : row.battery.global
        charging: row.battery.chargingLeft
    }
    BatteryTile {
        objectName: "rightTile"
        icon: "r.circle.fill"
        title: qsTr("Right")
        level: row.known(row.battery.right) ? row.battery.right : row.battery.global
        charging: row.battery.chargingRight
    }
    BatteryTile {
        objectName: "caseTile"
        visible: row.known(row.battery.caseLevel)
        icon: "earbuds.case.fill"
        title: qsTr("Case")
        level: row.battery.caseLevel
        charging: row.battery.chargingCase
    }
}
