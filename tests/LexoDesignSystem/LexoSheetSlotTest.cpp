/*
 * A LexoSheetSlot is driven through a whole cycle: show() replaces the state object, the slot
 * makes the sheet with that state's word, and closing the sheet reports a dismissal and removes
 * it. The test closes it twice with Escape and once by clearing the state, and counts dismissals
 * and pings on the scene's root. Since the sheet is looked up by its object name, each round waits
 * for the old one to be gone before the next begins.
 */
#include "DesignSystemQmlFixture.h"

#include "support/Settle.h"
#include "support/WaitFor.h"

namespace lexo {
namespace {

// A screen whose state names the open sheet and its word at once: the slot must make the sheet
// with the word of that same change, whichever binding Qt re-evaluates first.
const QByteArray kSlotScene = R"(
import QtQuick
import Lexo.DesignSystem

Item {
    id: scene

    // One value with one change signal, as a state object's overlay and its payload.
    property var state: ({ open: "", word: "" })
    readonly property string open: scene.state.open
    property int dismissals: 0
    property int pings: 0

    function show(kind: string, word: string) {
        scene.state = { open: kind, word: word };
    }

    LexoSheetSlot {
        id: slot
        owner: scene
        sheet: wordSheet
        shown: scene.open === "word"
        properties: ({ word: scene.state.word })
        handlers: ({ pinged: () => scene.pings += 1 })
        onDismissed: {
            scene.dismissals += 1;
            if (scene.state.open !== "")
                scene.state = { open: "", word: "" };
        }
    }
    Component {
        id: wordSheet

        LexoSheetHost {
            objectName: "wordSheet"

            property string word
            signal pinged
        }
    }
}
)";

class LexoSheetSlotTest : public test::DesignSystemQmlTest { };

TEST_F(LexoSheetSlotTest, TheSheetTakesTheStateOfItsOwnChangeAndGoesWithItsDismissal)
{
    QQuickItem *root = loader.loadItemText(kSlotScene, {}, 640, 480);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));

    // The second round uses another word, so a sheet that still carried the first round's value
    // would be caught.
    for (const QString &word : { QStringLiteral("apple"), QStringLiteral("take off") }) {
        SCOPED_TRACE(word.toStdString());
        QMetaObject::invokeMethod(root, "show", Q_ARG(QString, QStringLiteral("word")), Q_ARG(QString, word));
        // Existing is not enough: the sheet must also report itself opened before it is read and
        // sent a key.
        ASSERT_TRUE(test::waitFor([&] {
            auto *sheet = loader.find<QObject>(QStringLiteral("wordSheet"));
            return sheet && sheet->property("opened").toBool();
        }));
        QObject *sheet = loader.find<QObject>(QStringLiteral("wordSheet"));
        EXPECT_EQ(sheet->property("word").toString().toStdString(), word.toStdString());
        // Emits the sheet's own signal, which reaches the scene only through the slot's handlers
        // map.
        QMetaObject::invokeMethod(sheet, "pinged");
        loader.key(Qt::Key_Escape);
        ASSERT_TRUE(test::waitFor([&] { return loader.find<QObject>(QStringLiteral("wordSheet")) == nullptr; }));
        // Escape changes nothing in the state by itself; onDismissed clears it, and so open
        // becomes empty.
        EXPECT_EQ(root->property("open").toString(), QString());
    }
    // Each of the two rounds adds exactly one dismissal and one ping, so a handler connected twice
    // would show here.
    EXPECT_EQ(root->property("dismissals").toInt(), 2);
    EXPECT_EQ(root->property("pings").toInt(), 2);

    // The state closing the sheet closes it the same way.
    QMetaObject::invokeMethod(
        root, "show", Q_ARG(QString, QStringLiteral("word")), Q_ARG(QString, QStringLiteral("x")));
    ASSERT_TRUE(test::waitFor([&] {
        auto *sheet = loader.find<QObject>(QStringLiteral("wordSheet"));
        return sheet && sheet->property("opened").toBool();
    }));
    // From the event loop, as a state change in the application comes.
    QMetaObject::invokeMethod(
        root, [root] { QMetaObject::invokeMethod(root, "show", Q_ARG(QString, QString()), Q_ARG(QString, QString())); },
        Qt::QueuedConnection);
    ASSERT_TRUE(test::waitFor([&] { return loader.find<QObject>(QStringLiteral("wordSheet")) == nullptr; }));
    // Two dismissals by Escape and this one make 3. The state is already empty when onDismissed
    // runs, so its check skips the second reset.
    EXPECT_EQ(root->property("dismissals").toInt(), 3);
}

} // namespace
} // namespace lexo
