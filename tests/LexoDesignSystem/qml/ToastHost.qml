pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

Rectangle {
    id: root

    required property FeedbackCenter center

    color: LexoColor.surfaceContainer

    FeedbackHost {
        objectName: "host"
        anchors.fill: parent
        center: root.center
        bottomPadding: 12
    }

    LexoToastView {
        objectName: "labelOnly"
        x: 16
        y: 16
        icon: LexoIcon.info
        message: "只有标签，没有动作"
        actionLabel: "打开"
    }
}
