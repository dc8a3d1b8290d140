#pragma once

#include "LexoFeatures/Practice/PracticeScreenHarness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace lexo::test {

// The practice screen in a 1100 × 760 window over groups served by the fake backend, with keys as
// the window system delivers them.
class PracticeViewTest : public PracticeScreenQmlTest {
protected:
    // A group on the backend with words of these contents (ids w1, w2 …).
    void serve(const QString &id, const QString &name, const QStringList &contents)
    {
        QList<LibraryWordResponse> words;
        for (qsizetype i = 0; i < contents.size(); ++i)
            words.append(listeningWord(QStringLiteral("w%1").arg(i + 1)));
        for (qsizetype i = 0; i < contents.size(); ++i)
            words[i].content = contents[i];
        serveWords(id, name, words);
    }
    void serveWords(const QString &id, const QString &name, const QList<LibraryWordResponse> &words)
    {
        s.listening.library.api.groups.append(libGroup(id, name));
        s.listening.library.api.words.insert(id, words);
    }

    QQuickItem *show(const QString &mode = QStringLiteral("typing")) { return showScreen(mode, 1100, 760); }
    // Shows the typing drill and waits until it types.
    void showTyping()
    {
        show();
        ASSERT_TRUE(
            loader.waitForProperty(s.typing.session(), "state", QVariant::fromValue(DrillSession::State::running)));
        settle();
    }
    // Waits until the item list column has slid fully in or out.
    void waitForColumn(bool shown)
    {
        ASSERT_TRUE(loader.waitForProperty(item("practiceItemsColumn"), "width", shown ? 308.0 : 0.0));
        settle();
    }

    QQuickItem *item(const char *name) const { return loader.find<QQuickItem>(QString::fromLatin1(name)); }
    bool shows(const char *name) const
    {
        const QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    QObject *view() const { return loader.find(QStringLiteral("practiceView")); }

    // One key as the window system delivers it.
    void press(
        Qt::Key key, const QString &text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        QTest::simulateEvent(loader.window(), true, key, modifiers, text, repeat);
    }
    void release(
        Qt::Key key, const QString &text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        QTest::simulateEvent(loader.window(), false, key, modifiers, text, repeat);
    }
    void hit(Qt::Key key, const QString &text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(key, text, modifiers);
        release(key, text, modifiers);
        settle();
    }
    void typeText(const QString &text)
    {
        for (const QChar ch : text)
            hit(ch == u' ' ? Qt::Key_Space : Qt::Key(QChar(ch).toUpper().unicode()), QString(ch));
    }
    [[nodiscard]] qsizetype cursor() const
    {
        return s.typing.stream() ? s.typing.stream()->currentEngine().cursor : -1;
    }
};

} // namespace lexo::test
