pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem

// Onboarding: a welcome page with the three features, then where translation input goes and the
// consent to AI use. "开始使用" is offered only while the box is ticked; it hands over to `completed`,
// whose handler stores the consent, then the completion, then finishes. Its fixed size is its
// implicit size, which the sheets that show it take.
Item {
    id: root

    // The pages' side insets and the indent of the consent page's disclosures.
    readonly property real pageInset: LexoSpacing.xxxl
    readonly property real consentInset: LexoSpacing.xl
    readonly property real disclosureIndent: 36
    readonly property real featureGap: 18
    readonly property real featureIconGap: 14
    readonly property real lineGap: 2
    readonly property real consentGap: 14
    readonly property real disclosureGap: 10
    readonly property real disclosureIconGap: 10
    readonly property real disclosureIconSlot: 20
    readonly property real footerGap: 14
    readonly property real buttonGap: 14
    // The consent page's title, between the scale's title and display sizes.
    readonly property real consentTitleSize: 26
    readonly property real backButtonWidth: 80 + 2 * LexoSpacing.lg

    required property bool isChina
    required property string disclosure
    required property url termsURL
    required property url privacyURL

    property int pageIndex: 0
    property bool consentChecked: false

    signal completed

    implicitWidth: 620
    implicitHeight: 540

    readonly property var features: [
        { symbol: "sparkles", title: LexoTexts.text("shell.featureTranslateTitle"), subtitle: LexoTexts.text("shell.featureTranslateSubtitle") },
        { symbol: "books.vertical.fill", title: LexoTexts.text("shell.featureLibraryTitle"), subtitle: LexoTexts.text("shell.featureLibrarySubtitle") },
        { symbol: "graduationcap.fill", title: LexoTexts.text("shell.featurePracticeTitle"), subtitle: LexoTexts.text("shell.featurePracticeSubtitle") }
    ]
    readonly property var disclosures: [
        { symbol: "arrow.up.circle", text: root.disclosure },
        { symbol: "trash", text: LexoTexts.text("shell.disclosureNotStored") },
        { symbol: "lock.shield", text: LexoTexts.text("shell.disclosureSaved") },
        { symbol: "arrow.uturn.backward", text: LexoTexts.text("shell.disclosureWithdraw") }
    ]

    function goTo(page: int) {
        root.pageIndex = page;
    }

    // Return goes on from the first moment, and a page change leaves the keys on the new page (the
    // control that had them is hidden): the next button, then the consent box.
    function focusPage() {
        if (root.pageIndex === 0)
            nextButton.forceActiveFocus();
        else
            consentBox.forceActiveFocus();
    }
    onPageIndexChanged: root.focusPage()
    // Once the view is in its window: focus given before that stays with the item alone.
    Component.onCompleted: firstFocus.start()

    Timer {
        id: firstFocus

        interval: 0
        onTriggered: root.focusPage()
    }

    Item {
        id: pageArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top

        // Welcome.
        Column {
            objectName: "onboardingWelcome"
            visible: root.pageIndex === 0
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 16
            width: parent.width - 2 * root.pageInset
            spacing: LexoSpacing.xl

            LexoSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "text.bubble.fill"
                size: 72
                color: LexoColor.primary
            }
            Column {
                width: parent.width
                spacing: LexoSpacing.xs
                LexoText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: LexoTexts.text("shell.welcomeTitle")
                    textStyle: LexoTextStyle.display
                    font.bold: true
                    color: LexoColor.onSurface
                }
                LexoText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: LexoTexts.text("shell.welcomeSubtitle")
                    textStyle: LexoTextStyle.title2
                    color: LexoColor.onSurfaceVariant
                }
            }
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: LexoSpacing.xs
                spacing: root.featureGap
                Repeater {
                    model: root.features
                    delegate: Row {
                        id: feature
                        required property var modelData
                        spacing: root.featureIconGap
                        Item {
                            width: 28
                            height: 28
                            LexoSymbol {
                                anchors.centerIn: parent
                                symbol: feature.modelData.symbol
                                size: 20
                                color: LexoColor.primary
                            }
                        }
                        Column {
                            spacing: root.lineGap
                            LexoText {
                                text: feature.modelData.title
                                textStyle: LexoTextStyle.bodyStrong
                                color: LexoColor.onSurface
                            }
                            LexoText {
                                text: feature.modelData.subtitle
                                textStyle: LexoTextStyle.caption
                                color: LexoColor.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        }

        // Consent.
        Column {
            objectName: "onboardingConsentPage"
            visible: root.pageIndex === 1
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 12
            width: parent.width - 2 * root.consentInset
            spacing: root.consentGap

            LexoSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "hand.raised.fill"
                size: 48
                color: LexoColor.primary
            }
            LexoText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: LexoTexts.text("shell.consentTitle")
                textStyle: LexoTextStyle.title1
                font.pixelSize: root.consentTitleSize
                font.bold: true
                color: LexoColor.onSurface
            }
            LexoText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: LexoTexts.text("shell.consentLead")
                textStyle: LexoTextStyle.body
                color: LexoColor.onSurfaceVariant
            }
            Column {
                x: root.disclosureIndent
                width: parent.width - 2 * root.disclosureIndent
                topPadding: LexoSpacing.xxs
                spacing: root.disclosureGap
                Repeater {
                    model: root.disclosures
                    delegate: Row {
                        id: disclosureRow
                        required property var modelData
                        required property int index
                        width: parent.width
                        spacing: root.disclosureIconGap
                        Item {
                            width: root.disclosureIconSlot
                            height: 18
                            LexoSymbol {
                                anchors.centerIn: parent
                                symbol: disclosureRow.modelData.symbol
                                size: 15
                                color: LexoColor.primary
                            }
                        }
                        LexoText {
                            objectName: "onboardingDisclosure." + disclosureRow.index
                            width: parent.width - root.disclosureIconSlot - parent.spacing
                            wrapMode: Text.WordWrap
                            // A wrapped line neither starts nor ends with a separator dot.
                            text: LexoTexts.keepSeparators(disclosureRow.modelData.text)
                            textStyle: LexoTextStyle.body
                            color: LexoColor.onSurface
                        }
                    }
                }
            }
            CheckBox {
                id: consentBox
                objectName: "onboardingConsent"
                anchors.horizontalCenter: parent.horizontalCenter
                text: LexoTexts.text("shell.consentAgree")
                font.pixelSize: LexoTextStyle.body.size
                checked: root.consentChecked
                onToggled: root.consentChecked = consentBox.checked

                LexoFocusRing {
                    objectName: "onboardingConsentFocusRing"
                    visible: consentBox.visualFocus
                    cornerRadius: LexoRadius.sm
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: LexoSpacing.md
                LexoPressable {
                    objectName: "onboardingTerms"
                    Accessible.name: LexoTexts.text("shell.termsOfService")
                    onClicked: Qt.openUrlExternally(root.termsURL)
                    LexoText {
                        text: LexoTexts.text("shell.termsOfService")
                        textStyle: LexoTextStyle.caption
                        color: LexoColor.primary
                    }
                }
                LexoText {
                    text: "·"
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.mutedText
                }
                LexoPressable {
                    objectName: "onboardingPrivacy"
                    Accessible.name: LexoTexts.text("common.privacyPolicy")
                    onClicked: Qt.openUrlExternally(root.privacyURL)
                    LexoText {
                        text: LexoTexts.text("common.privacyPolicy")
                        textStyle: LexoTextStyle.caption
                        color: LexoColor.primary
                    }
                }
            }
            Repeater {
                model: root.isChina ? 1 : 0
                delegate: Item {
                    width: parent.width
                    height: aigc.implicitHeight + LexoSpacing.xs
                    AigcLabel {
                        id: aigc
                        objectName: "onboardingAigcLabel"
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: LexoSpacing.xs
                        label: aigc.translationNotice
                    }
                }
            }
        }
    }

    Column {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        topPadding: LexoSpacing.lg
        bottomPadding: LexoSpacing.lg
        spacing: root.footerGap

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: LexoSpacing.xs
            Repeater {
                model: 2
                delegate: Rectangle {
                    required property int index
                    objectName: "onboardingDot." + index
                    width: 8
                    height: 8
                    radius: height / 2
                    color: index === root.pageIndex ? LexoColor.primary : Qt.rgba(0.5, 0.5, 0.5, 0.3)
                }
            }
        }
        Item {
            width: parent.width
            height: 52

            LexoButton {
                id: nextButton

                objectName: "onboardingNext"
                visible: root.pageIndex === 0
                x: root.pageInset
                width: parent.width - 2 * root.pageInset
                fullWidth: true
                size: "lg"
                label: LexoTexts.text("shell.next")
                onClicked: root.goTo(1)
            }
            Row {
                visible: root.pageIndex === 1
                x: root.pageInset
                width: parent.width - 2 * root.pageInset
                spacing: root.buttonGap
                LexoButton {
                    objectName: "onboardingBack"
                    width: root.backButtonWidth
                    size: "lg"
                    variant: "secondary"
                    label: LexoTexts.text("common.back")
                    onClicked: root.goTo(0)
                }
                LexoButton {
                    objectName: "onboardingStart"
                    width: parent.width - root.backButtonWidth - parent.spacing
                    fullWidth: true
                    size: "lg"
                    label: LexoTexts.text("shell.getStarted")
                    enabled: root.consentChecked
                    onClicked: root.completed()
                }
            }
        }
    }
}
