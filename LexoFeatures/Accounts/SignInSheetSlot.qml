pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Accounts

// The edition's sign-in sheet while `shown`: the global edition's chooser over `accountViewModel`,
// else the China edition's phone sheet over `cnAccountViewModel`. The sheet is built when shown and
// let go once closed; `dismissed` follows, where the presenter clears the state that showed it.
Item {
    id: root

    property bool shown: false
    property AccountViewModel accountViewModel: null
    property CnAccountViewModel cnAccountViewModel: null
    property url termsURL
    property url privacyURL

    signal dismissed

    Component {
        id: signInComponent

        SignInSheet {}
    }
    Component {
        id: cnLoginComponent

        CnLoginSheetContainer {
            termsURL: root.termsURL
            privacyURL: root.privacyURL
        }
    }
    LexoSheetSlot {
        owner: root
        sheet: signInComponent
        shown: root.shown && root.accountViewModel !== null
        properties: ({ viewModel: root.accountViewModel })
        onDismissed: root.dismissed()
    }
    LexoSheetSlot {
        owner: root
        sheet: cnLoginComponent
        shown: root.shown && root.accountViewModel === null && root.cnAccountViewModel !== null
        properties: ({ viewModel: root.cnAccountViewModel })
        onDismissed: root.dismissed()
    }
}
