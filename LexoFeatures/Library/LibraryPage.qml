pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Library
import Lexo.Features.Sharing
import Lexo.Features.WordDetail

// The library section's page: the library screen over the app-wide model, its sharing sheets over the
// library in its sharing role and the tag sheet of its cards over the tag systems, each in a modal
// sheet. The screen passes each sheet its own inputs (`viewModel` is the library model).
Item {
    id: page

    objectName: "page.library"

    required property LibraryViewModel viewModel
    required property LibrarySharing sharing
    required property TagSystemsSheets tagSheets
    // "cn" or "intl": the share sheet's link is the edition's.
    required property string region

    signal speak(string text)

    // A sheet of the sharing feature by its file: loaded with its first opening.
    function sharingFile(name: string): url {
        return "qrc:/Lexo/Features/Sharing/" + name;
    }

    LibraryView {
        objectName: "libraryView"
        anchors.fill: parent
        viewModel: page.viewModel
        sharing: page.sharing
        shareSheet: shareSlot
        importSheet: importSlot
        manageSharesSheet: manageSlot
        tagSystemsSheet: tagSlot
        onSpeak: text => page.speak(text)
    }

    Component {
        id: shareSlot

        LexoSheetHost {
            id: shareHost

            property var group
            property var viewModel

            signal manageRequested

            objectName: "shareSheetHost"

            LexoFileSlot {
                id: shareSheet

                focus: true
                file: page.sharingFile("ShareLibrarySheet.qml")
                initialProperties: ({ objectName: "shareLibrarySheet", viewModel: page.sharing, groupId: shareHost.group.id, groupName: shareHost.group.name, wordCount: shareHost.group.wordCount ?? 0, region: page.region })

                Connections {
                    target: shareSheet.item
                    function onDismissed() {
                        shareHost.close();
                    }
                    function onManageRequested() {
                        shareHost.manageRequested();
                    }
                }
            }
        }
    }
    Component {
        id: importSlot

        LexoSheetHost {
            id: importHost

            property var viewModel
            property string initialInput

            objectName: "importSheetHost"

            LexoFileSlot {
                id: importSheet

                focus: true
                file: page.sharingFile("ImportLibrarySheet.qml")
                initialProperties: ({ objectName: "importLibrarySheet", viewModel: page.sharing, initialInput: importHost.initialInput })

                Connections {
                    target: importSheet.item
                    function onDismissed() {
                        importHost.close();
                    }
                }
            }
        }
    }
    Component {
        id: manageSlot

        LexoSheetHost {
            id: manageHost

            property var viewModel

            objectName: "manageSheetHost"

            LexoFileSlot {
                id: manageSheet

                focus: true
                file: page.sharingFile("ManageSharesSheet.qml")
                initialProperties: ({ objectName: "manageSharesSheet", viewModel: page.sharing })

                Connections {
                    target: manageSheet.item
                    function onDismissed() {
                        manageHost.close();
                    }
                }
            }
        }
    }
    Component {
        id: tagSlot

        TagSystemsSheetHost {
            sheets: page.tagSheets
        }
    }
}
