pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The last row of a code step: "换邮箱" / "换手机号" at the leading end; at the trailing end
// "重发验证码" once the countdown is over (disabled while a request runs), else the countdown text.
Item {
    id: root

    required property string changeLabel
    required property int seconds
    required property string countdownText
    required property bool working

    signal changeClicked
    signal resendClicked

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(change.implicitHeight, resend.implicitHeight, countdown.implicitHeight)
    height: root.implicitHeight

    LexoPressable {
        id: change

        objectName: "changeButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: root.changeLabel
        onClicked: root.changeClicked()

        LexoText {
            text: root.changeLabel
            textStyle: LexoTextStyle.caption
            color: LexoColor.onSurfaceVariant
        }
    }
    LexoPressable {
        id: resend

        objectName: "resendButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.seconds < 1
        enabled: !root.working
        Accessible.name: LexoTexts.text("accounts.resendCode")
        onClicked: root.resendClicked()

        LexoText {
            text: LexoTexts.text("accounts.resendCode")
            textStyle: LexoTextStyle.caption
            color: resend.enabled ? LexoColor.primary : Qt.alpha(LexoColor.primary, LexoState.disabledOpacity)
        }
    }
    LexoText {
        id: countdown

        objectName: "resendCountdown"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.seconds >= 1
        text: root.countdownText
        textStyle: LexoTextStyle.caption
        color: LexoColor.mutedText
    }
}
