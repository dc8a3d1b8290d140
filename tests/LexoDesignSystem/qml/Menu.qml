pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

Rectangle {
    id: root

    // Each run appends "<title>:<open or closed>", so tests see that a choice closed the menu first.
    property var log: []
    property string scene: "sections"
    property bool keepArchive: true

    function run(title: string): void {
        root.log = root.log.concat([title + ":" + (menu.isPresented ? "open" : "closed")]);
    }

    readonly property var sectionsScene: [
        {
            "items": [
                { "title": "重命名", "systemImage": "doc.text", "action": () => root.run("重命名") },
                { "title": "置顶", "systemImage": "pin", "action": () => root.run("置顶") }
            ]
        },
        {
            "title": "整理",
            "items": (root.keepArchive ? [{ "title": "归档", "action": () => root.run("归档") }] : []).concat([{ "title": "导出", "action": () => root.run("导出") }])
        },
        {
            "items": [{ "title": "删除", "systemImage": "trash", "isDestructive": true, "action": () => root.run("删除") }]
        }
    ]
    readonly property var equalScene: [
        {
            "items": [
                { "title": "复制", "action": () => root.run("复制#1") },
                { "title": "粘贴", "action": () => root.run("粘贴") },
                { "title": "复制", "action": () => root.run("复制#2") }
            ]
        }
    ]
    readonly property var idScene: [
        { "items": [{ "title": "Rename", "action": () => root.run("Rename") }, { "title": "Delete", "action": () => root.run("Delete") }] },
        { "items": [] }
    ]

    color: LexoColor.surface

    LexoMenu {
        id: menu

        objectName: "menu"
        x: 40
        y: 30
        minWidth: 200
        sections: root.scene === "empty" ? [] : root.scene === "equal" ? root.equalScene : root.scene === "ids" ? root.idScene : root.sectionsScene

        Rectangle {
            width: 120
            height: 32
            radius: LexoRadius.sm
            color: LexoColor.surfaceContainerHigh

            LexoText {
                anchors.centerIn: parent
                text: "更多操作"
            }
        }
    }
}
