#include "DesignSystemQmlFixture.h"

#include "support/Settle.h"
#include "support/TextFieldParts.h"
#include "support/WaitFor.h"

#include <QColor>
#include <QQuickItem>

namespace lexo {
namespace {

using LexoCaretTest = test::DesignSystemQmlTest;

const QByteArray kField = R"(
import QtQuick
import Lexo.DesignSystem

Item {
    LexoTextField {
        objectName: "field"
        width: 240
    }
    LexoTextField {
        objectName: "other"
        y: 60
        width: 240
    }
}
)";

// A focused field blinks its caret while the user works and rests it, lit and still, once left
// alone; a key wakes it, and a field without focus shows none.
TEST_F(LexoCaretTest, BlinksWhileTypingAndRestsLitOnceTheFieldIsLeftAlone)
{
    ASSERT_NE(loader.loadItemText(kField, {}, 300, 120), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    QQuickItem *field = find("field");
    ASSERT_NE(field, nullptr);
    loader.click(field);
    test::settle();
    QQuickItem *caret = nullptr;
    for (QQuickItem *child : field->childItems()) {
        if (child->property("restAfterMs").isValid())
            caret = child;
    }
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->isVisible());
    EXPECT_TRUE(caret->property("lit").toBool());
    QObject *blinkTimer = nullptr;
    QObject *restTimer = nullptr;
    for (QObject *child : caret->children()) {
        if (child->objectName() == u"caretBlink")
            blinkTimer = child;
        if (child->objectName() == u"caretRest")
            restTimer = child;
    }
    ASSERT_NE(blinkTimer, nullptr);
    ASSERT_NE(restTimer, nullptr);
    EXPECT_TRUE(blinkTimer->property("running").toBool());
    // It goes dark within a blink period.
    EXPECT_TRUE(test::waitFor([&] { return !caret->property("lit").toBool(); }, 2000));

    caret->setProperty("restAfterMs", 300);
    loader.type(QStringLiteral("a"));
    EXPECT_TRUE(caret->property("lit").toBool());
    EXPECT_TRUE(blinkTimer->property("running").toBool());
    ASSERT_TRUE(test::waitFor([&] { return !blinkTimer->property("running").toBool(); }, 2000));
    EXPECT_TRUE(caret->property("lit").toBool());
    EXPECT_EQ(caret->opacity(), 1.0);

    loader.type(QStringLiteral("b"));
    EXPECT_TRUE(blinkTimer->property("running").toBool());

    find("other")->forceActiveFocus();
    test::settle();
    EXPECT_FALSE(caret->isVisible());
    EXPECT_FALSE(blinkTimer->property("running").toBool());
}

// A multi-line field (TextArea, TextEdit) takes the same caret as a one-line one: it shows in the
// focused field, blinks while the user types and rests lit once the field is left alone.
TEST_F(LexoCaretTest, ATextAreasCaretShowsBlinksAndRestsAsAFieldsDoes)
{
    ASSERT_NE(loader.loadItemText(R"(
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem

Item {
    TextArea {
        objectName: "textArea"
        width: 240
        height: 80
        cursorDelegate: LexoCaret {
            restAfterMs: 300
        }
    }
    TextEdit {
        objectName: "textEdit"
        y: 100
        width: 240
        height: 80
        cursorDelegate: LexoCaret {
            restAfterMs: 300
        }
    }
}
)",
                  {}, 300, 200),
        nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    for (const char *name : { "textArea", "textEdit" }) {
        SCOPED_TRACE(name);
        QQuickItem *area = find(name);
        ASSERT_NE(area, nullptr);
        loader.click(area);
        test::settle();
        ASSERT_TRUE(area->hasActiveFocus());
        QQuickItem *caret = test::caretOf(area);
        ASSERT_NE(caret, nullptr);
        QObject *blinkTimer = test::caretTimer(caret, u"caretBlink");
        ASSERT_NE(blinkTimer, nullptr);

        loader.type(QStringLiteral("ab"));
        loader.key(Qt::Key_Return);
        loader.type(QStringLiteral("c"));
        EXPECT_TRUE(caret->isVisible());
        EXPECT_TRUE(blinkTimer->property("running").toBool());
        EXPECT_TRUE(test::waitFor([&] { return !blinkTimer->property("running").toBool(); }, 2000));
        EXPECT_TRUE(caret->isVisible());
        EXPECT_EQ(caret->opacity(), 1.0);
        // It stands where the field draws its cursor, in the field's colour.
        const QRectF cursor = area->property("cursorRectangle").toRectF();
        EXPECT_NEAR(caret->mapToScene(QPointF()).x(), area->mapToScene(cursor.topLeft()).x(), 0.5);
        EXPECT_NEAR(caret->mapToScene(QPointF()).y(), area->mapToScene(cursor.topLeft()).y(), 0.5);
        EXPECT_EQ(caret->property("color").value<QColor>(), area->property("color").value<QColor>());
    }
    EXPECT_FALSE(test::caretOf(find("textArea"))->isVisible()) << "only the focused field shows its caret";
}

const QByteArray kPlaceheldFields = R"(
import QtQuick
import Lexo.DesignSystem

Item {
    LexoTextField {
        objectName: "leading"
        width: 240
        placeholderText: "11 位手机号"
    }
    LexoTextField {
        objectName: "centred"
        y: 60
        width: 240
        font.pixelSize: 28
        horizontalAlignment: TextInput.AlignHCenter
        placeholderText: "123456"
    }
}
)";

// The placeholder of an empty field stays while the field has the focus, however it aligns its
// text, and the caret stands at the placeholder's start; once something is typed the placeholder
// goes and the caret follows the text.
TEST_F(LexoCaretTest, AnEmptyFocusedFieldShowsItsPlaceholderWithTheCaretAtItsStart)
{
    ASSERT_NE(loader.loadItemText(kPlaceheldFields, {}, 300, 140), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    for (const char *name : { "leading", "centred" }) {
        SCOPED_TRACE(name);
        QQuickItem *field = find(name);
        ASSERT_NE(field, nullptr);
        EXPECT_NE(test::drawnPlaceholder(field), nullptr) << "unfocused";
        loader.click(field);
        test::settle();
        ASSERT_TRUE(field->hasActiveFocus());
        EXPECT_NE(test::drawnPlaceholder(field), nullptr) << "focused";
        QQuickItem *caret = test::caretOf(field);
        ASSERT_NE(caret, nullptr);
        EXPECT_NEAR(caret->mapToScene(QPointF()).x(), test::placeholderStartInScene(field), 2);
        capture(QStringLiteral("%1-focused").arg(QString::fromLatin1(name)));

        loader.type(QStringLiteral("1"));
        test::settle();
        EXPECT_EQ(test::drawnPlaceholder(field), nullptr);
        const QRectF cursor = field->property("cursorRectangle").toRectF();
        EXPECT_NEAR(caret->mapToScene(QPointF()).x(), field->mapToScene(cursor.topLeft()).x(), 0.5);
    }
}

// A sheet that keeps the keys hands them back at once when a field behind it takes them (as the
// first start's onboarding does): the field's focus comes and goes within one change of the
// window's focus item, and its caret must not be left blinking behind the sheet, redrawing the
// window twice a second.
TEST_F(LexoCaretTest, AFieldWhoseFocusASheetTakesBackShowsNoCaretAndStopsBlinking)
{
    ASSERT_NE(loader.loadItemText(R"(
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem

Item {
    id: scene

    LexoTextField {
        objectName: "field"
        width: 240
    }
    LexoSheet {
        id: sheet
        objectName: "sheet"
        width: 200
        height: 80
        Button {
            objectName: "sheetButton"
            focus: true
        }
    }
    Connections {
        target: scene.Window.window
        function onActiveFocusItemChanged() {
            if (sheet.opened && !sheet.activeFocus)
                sheet.forceActiveFocus();
        }
    }
}
)",
                  {}, 300, 200),
        nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    QQuickItem *field = find("field");
    ASSERT_NE(field, nullptr);
    QObject *sheet = find<QObject>("sheet");
    ASSERT_NE(sheet, nullptr);
    QMetaObject::invokeMethod(sheet, "open");
    ASSERT_TRUE(test::waitFor([&] { return sheet->property("opened").toBool(); }, 2000));
    field->forceActiveFocus();
    test::settle();
    QQuickItem *caret = nullptr;
    for (QQuickItem *child : field->childItems()) {
        if (child->property("restAfterMs").isValid())
            caret = child;
    }
    ASSERT_NE(caret, nullptr);
    QObject *blinkTimer = nullptr;
    for (QObject *child : caret->children()) {
        if (child->objectName() == u"caretBlink")
            blinkTimer = child;
    }
    ASSERT_NE(blinkTimer, nullptr);

    ASSERT_FALSE(field->hasActiveFocus());
    EXPECT_TRUE(test::waitFor([&] { return !caret->isVisible(); }, 2000));
    EXPECT_FALSE(blinkTimer->property("running").toBool());
}

} // namespace
} // namespace lexo
