pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

Rectangle {
    id: root

    property int bannerRetries: 0
    property int panelRetries: 0
    property int ctaRuns: 0
    property bool panelCommandRetry: true
    property bool bannerOffersRetry: true

    color: LexoColor.surface

    Row {
        x: 20
        y: 20
        spacing: 16

        LexoAvatar {
            objectName: "imageAvatar"
            avatarID: "bottts-07"
            size: 56
        }
        LexoAvatar {
            objectName: "unknownAvatar"
            avatarID: "bottts-99"
            text: "  li lei "
        }
        LexoAvatar {
            objectName: "initialAvatar"
            text: "  li lei "
        }
        LexoAvatar {
            objectName: "chineseAvatar"
            text: "王小明"
        }
        LexoAvatar {
            objectName: "blankAvatar"
            text: "   "
        }
        LexoAvatar {
            objectName: "noTextAvatar"
        }
    }

    Column {
        x: 20
        y: 100
        width: 380
        spacing: 16

        LexoErrorView {
            objectName: "banner"
            message: "网络连接失败"
            suggestion: "请检查网络后重试。"
            canRetry: true
            hasRetryAction: root.bannerOffersRetry
            onRetryTriggered: root.bannerRetries += 1
        }

        LexoErrorView {
            objectName: "bannerWithoutAction"
            message: "暂时无法同步"
            canRetry: true
        }

        Rectangle {
            width: parent.width
            height: onlyIcon.height
            color: LexoColor.surfaceContainerLow

            LexoEmptyState {
                id: onlyIcon

                objectName: "onlyIcon"
                icon: LexoIcon.inbox
            }
        }

        Rectangle {
            width: parent.width
            height: full.height
            color: LexoColor.surfaceContainerLow

            LexoEmptyState {
                id: full

                objectName: "full"
                variant: "brand"
                title: "还没有单词"
                supporting: "在任意应用中选中英文，按快捷键即可收藏到这里。"
                keyboardHint: "⌃⇧L 打开取词"
                cta: { "label": "开始取词", "variant": "primary" }
                onCtaTriggered: root.ctaRuns += 1
            }
        }
    }

    Rectangle {
        x: 420
        y: 100
        width: 360
        height: 300
        color: LexoColor.surfaceContainerLow

        LexoErrorView {
            objectName: "panel"
            errorStyle: "panel"
            message: "加载词库失败"
            suggestion: ""
            canRetry: true
            hasRetryAction: true
            commandRetry: root.panelCommandRetry
            onRetryTriggered: root.panelRetries += 1
        }
    }

    Rectangle {
        x: 420
        y: 420
        width: 360
        height: 200
        color: LexoColor.surfaceContainerLow

        LexoEmptyState {
            objectName: "filled"
            icon: LexoIcon.search
            title: "没有找到结果"
            fill: true
        }
    }
}
