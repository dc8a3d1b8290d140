#include "DesignSystemQmlFixture.h"

#include "support/Settle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>

namespace lexo {
namespace {

using LexoReadOnlyTextKeysTest = test::DesignSystemQmlTest;

// A read-only selectable text beside an editable one, in a window whose shortcuts count their
// activations.
const QByteArray kScene = R"(
import QtQuick
import Lexo.DesignSystem

Item {
    id: root

    property var fired: ({})

    function count(name: string) {
        const next = Object.assign({}, root.fired);
        next[name] = (next[name] ?? 0) + 1;
        root.fired = next;
    }

    LexoReadOnlyTextKeys {
        window: root.Window.window
    }
    Shortcut {
        sequence: "Ctrl+1"
        onActivated: root.count("Ctrl+1")
    }
    Shortcut {
        sequence: "Escape"
        onActivated: root.count("Escape")
    }
    Shortcut {
        sequence: "Ctrl+C"
        onActivated: root.count("Ctrl+C")
    }
    Shortcut {
        sequence: "Ctrl+A"
        onActivated: root.count("Ctrl+A")
    }
    TextEdit {
        objectName: "readOnlyText"
        width: 280
        height: 30
        readOnly: true
        selectByMouse: true
        text: "read only words"
    }
    TextEdit {
        objectName: "editableText"
        y: 40
        width: 280
        height: 30
        text: "typed words"
    }
}
)";

// With a read-only text focused by a click, the window's shortcuts take every combination but the
// two the text acts on: Ctrl+A selects the whole text and Ctrl+C copies it. An editable text keeps its
// own keys as before.
TEST_F(LexoReadOnlyTextKeysTest, AFocusedReadOnlyTextKeepsOnlyCopyAndSelectAll)
{
    QQuickItem *scene = loader.loadItemText(kScene, {}, 300, 80);
    ASSERT_TRUE(scene);
    const struct {
        const char *text;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *shortcut;
        bool shortcutFires;
    } rows[] = {
        { "readOnlyText", Qt::Key_1, Qt::ControlModifier, "Ctrl+1", true },
        { "readOnlyText", Qt::Key_Escape, Qt::NoModifier, "Escape", true },
        { "readOnlyText", Qt::Key_A, Qt::ControlModifier, "Ctrl+A", false },
        { "readOnlyText", Qt::Key_C, Qt::ControlModifier, "Ctrl+C", false },
        { "editableText", Qt::Key_1, Qt::ControlModifier, "Ctrl+1", true },
        { "editableText", Qt::Key_A, Qt::ControlModifier, "Ctrl+A", false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.text) + " " + row.shortcut);
        QQuickItem *text = find(row.text);
        ASSERT_TRUE(text);
        loader.click(text, QPointF(4, text->height() / 2));
        ASSERT_TRUE(text->hasActiveFocus());
        const int before = scene->property("fired").toMap().value(QString::fromLatin1(row.shortcut)).toInt();
        loader.key(row.key, row.modifiers);
        test::settle();
        const int after = scene->property("fired").toMap().value(QString::fromLatin1(row.shortcut)).toInt();
        EXPECT_EQ(after - before, row.shortcutFires ? 1 : 0);
    }

    // The read-only text's own keys still act on it.
    QQuickItem *readOnly = find("readOnlyText");
    loader.click(readOnly, QPointF(4, readOnly->height() / 2));
    loader.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(readOnly->property("selectedText").toString(), QStringLiteral("read only words"));
    QGuiApplication::clipboard()->clear();
    loader.key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("read only words"));
}

} // namespace
} // namespace lexo
