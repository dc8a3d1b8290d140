pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Shell

// The signed-in user's popover from the sidebar's account row, 260 wide: who is signed in (a button
// to the account settings), a divider, "账号设置" and "退出登录". The row the pointer entered last stays
// highlighted. Each action closes the popover first; sign-out is then asked of the row through
// `signOutRequested`.
LexoPopover {
    id: root

    // The rows the pointer can light.
    enum Entry { None, Identity, Settings, SignOut }

    readonly property real popoverWidth: 260
    readonly property real menuInset: 6
    readonly property real rowInset: 10
    readonly property real avatarSize: 32
    readonly property real rowWidth: root.popoverWidth - 2 * root.menuInset
    readonly property real headerGap: 10
    readonly property real nameLineGap: 1

    required property AppRouter router
    property string uid
    property string avatarID
    // The name shown (the row passes its title); empty means none.
    property string name
    property string email
    property int hoveredRow: SidebarAccountPopover.Entry.None

    readonly property string nameLine: root.name.length > 0 ? root.name : root.email.length > 0 ? root.email : LexoTexts.text("common.signedIn")
    readonly property bool showsEmailLine: root.email.length > 0 && root.email !== root.name

    signal signOutRequested

    objectName: "accountPopover"
    // Above the row: it sits at the foot of the sidebar.
    y: -root.implicitHeight - root.gap
    padding: 0
    onAboutToShow: root.hoveredRow = SidebarAccountPopover.Entry.None

    function openSettings() {
        root.close();
        root.router.pendingSettingsRoute = "account";
        root.router.selectedSidebar = AppRouter.Section.settings;
    }
    function signOut() {
        root.close();
        root.signOutRequested();
    }

    component RowBackground: Rectangle {
        required property bool lit

        anchors.fill: parent
        radius: LexoRadius.sm
        color: lit ? Qt.alpha(LexoColor.onSurface, LexoState.hoverOpacity) : "transparent"

        Behavior on color {
            enabled: LexoMotion.instant !== null
            ColorAnimation {
                duration: LexoMotion.instant ? LexoMotion.instant.durationMs : 0
            }
        }
    }

    component MenuRow: LexoPressable {
        id: menuRow

        required property int rowID
        required property string title
        required property string symbol
        readonly property bool lit: root.hoveredRow === menuRow.rowID

        width: root.rowWidth
        implicitHeight: menuContent.implicitHeight + 12
        focusRadius: LexoRadius.sm
        Accessible.name: menuRow.title

        // On the row itself, above its content, so its press area does not hide the pointer.
        HoverHandler {
            parent: menuRow
            onPointChanged: {
                if (hovered && !menuRow.lit)
                    root.hoveredRow = menuRow.rowID;
            }
        }

        RowBackground {
            lit: menuRow.lit
        }
        Row {
            id: menuContent

            x: root.rowInset
            y: 6
            spacing: LexoSpacing.xs

            Item {
                width: 16
                height: menuTitle.height

                LexoSymbol {
                    anchors.centerIn: parent
                    symbol: menuRow.symbol
                    textSize: LexoTextStyle.body.size
                    color: LexoColor.onSurface
                }
            }
            LexoText {
                id: menuTitle

                text: menuRow.title
                textStyle: LexoTextStyle.body
                color: LexoColor.onSurface
            }
        }
    }

    Column {
        objectName: "accountPopoverContent"
        width: root.popoverWidth
        padding: root.menuInset

        LexoPressable {
            id: header

            readonly property bool lit: root.hoveredRow === SidebarAccountPopover.Entry.Identity

            objectName: "accountPopoverHeader"
            width: root.rowWidth
            implicitHeight: headerContent.implicitHeight + 16
            focusRadius: LexoRadius.sm
            Accessible.name: root.nameLine
            onClicked: root.openSettings()

            // On the row itself, above its content, so its press area does not hide the pointer.
            HoverHandler {
                parent: header
                onPointChanged: {
                    if (hovered && !header.lit)
                        root.hoveredRow = SidebarAccountPopover.Entry.Identity;
                }
            }

            RowBackground {
                lit: header.lit
            }
            Row {
                id: headerContent

                x: root.rowInset
                y: LexoSpacing.xs
                width: header.width - 2 * root.rowInset
                spacing: root.headerGap

                LexoAvatar {
                    objectName: "accountPopoverAvatar"
                    anchors.verticalCenter: parent.verticalCenter
                    avatarID: root.avatarID
                    text: root.name.length > 0 ? root.name : root.email
                    size: root.avatarSize
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: headerContent.width - root.avatarSize - headerContent.spacing
                    spacing: root.nameLineGap

                    LexoText {
                        objectName: "accountPopoverName"
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: root.nameLine
                        textStyle: LexoTextStyle.bodyStrong
                        color: LexoColor.onSurface
                    }
                    LexoText {
                        objectName: "accountPopoverEmail"
                        visible: root.showsEmailLine
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: root.email
                        textStyle: LexoTextStyle.caption
                        color: LexoColor.mutedText
                    }
                }
            }
        }

        Item {
            width: root.rowWidth
            height: 9

            LexoSettingsDivider {
                x: LexoSpacing.xs
                y: LexoSpacing.xxs
                width: parent.width - 2 * LexoSpacing.xs
            }
        }

        MenuRow {
            objectName: "accountPopoverSettings"
            rowID: SidebarAccountPopover.Entry.Settings
            title: LexoTexts.text("shell.accountSettings")
            symbol: "gearshape"
            onClicked: root.openSettings()
        }
        MenuRow {
            objectName: "accountPopoverSignOut"
            rowID: SidebarAccountPopover.Entry.SignOut
            title: LexoTexts.text("common.signOut")
            symbol: "rectangle.portrait.and.arrow.right"
            onClicked: root.signOut()
        }
    }
}
