pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Shell

// The first start's onboarding in a modal sheet that neither Escape nor a click beside it closes, as
// large as the onboarding view declares. The view's end completes the onboarding with the shell.
LexoSheetHost {
    id: root

    required property ShellWindowController shell

    objectName: "onboardingSheet"
    closePolicy: Popup.NoAutoClose
    contentWidth: view.implicitWidth
    contentHeight: view.implicitHeight

    OnboardingView {
        id: view

        objectName: "onboardingView"
        isChina: root.shell.isChina
        disclosure: root.shell.aiDataDisclosure
        termsURL: root.shell.termsURL
        privacyURL: root.shell.privacyURL
        onCompleted: root.shell.completeOnboarding()
    }
}
