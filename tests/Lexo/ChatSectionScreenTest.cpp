#include "Lexo/AppSurface.h"
#include "Lexo/AppWindowHarness.h"
#include "Lexo/LexoMacApp.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "emulator/BackendEmulator.h"
#include "support/Settle.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace lexo {
namespace {

using namespace test;

// The chat tutor of the whole application on the backend emulator, signed in to an account with one
// group, and an answer whose words `run`, `walk` and `apple` are links.
class ChatSectionScreenTest : public ::testing::Test, public AppWindowHarness {
protected:
    // How far the neighbours of the shown card reach into the strip at either end, and how far a card
    // pads its content.
    static constexpr qreal peek = 36;
    static constexpr qreal padding = 16;

    void SetUp() override
    {
        const QString uid = backend.addEmailAccount(QStringLiteral("reader@example.com"));
        backend.addLibrary(uid, QStringLiteral("常用词"), { { QStringLiteral("hello"), QStringLiteral("你好") } });
        defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
        defaults.setValue(LexoSettingsKeys::aiConsent, true);
        agentEnabled = true;
        makeRoot(LexoRegion::intl);
        window = openWindow();
        ASSERT_TRUE(window);
        window->resize(1100, 760);
        ASSERT_NO_FATAL_FAILURE(startSignedIn(QStringLiteral("reader@example.com")));

        ASSERT_NO_FATAL_FAILURE(askTheTutor(*window, QStringLiteral("`run` or `walk`?")));
        drawn();
    }

    [[nodiscard]] QQuickItem *item(const QString &name) const { return itemNamed(window->contentItem(), name); }
    [[nodiscard]] bool shows(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    void drawn()
    {
        settle();
        QQuickTest::qWaitForPolish(window, 2000);
        settle();
    }
    [[nodiscard]] QQuickItem *card(int index) const { return item(QStringLiteral("wordCard_%1").arg(index)); }
    [[nodiscard]] QQuickItem *inCard(int index, const QString &name) const
    {
        QQuickItem *shown = card(index);
        return shown ? itemNamed(shown, name) : nullptr;
    }
    [[nodiscard]] static QRectF sceneRect(QQuickItem *part)
    {
        return QRectF(part->mapToScene(QPointF(0, 0)), part->size());
    }
    [[nodiscard]] QRectF strip() const { return sceneRect(item(QStringLiteral("cardStrip"))); }
    // Whether the strip rests on the card at `index`: its content begins where the shown card's does,
    // and every card's fade has ended (the shown one whole, the others dimmed).
    [[nodiscard]] bool restsOn(int index) const
    {
        if (!shows(QStringLiteral("cardStrip")) || !card(index) || !card(index)->isVisible())
            return false;
        for (int other = 0; other < 3; ++other) {
            QQuickItem *shell = item(QStringLiteral("cardShell_%1").arg(other));
            if (shell && shell->opacity() != (other == index ? 1.0 : 0.45))
                return false;
        }
        return qAbs(sceneRect(card(index)).left() - (strip().left() + peek + padding)) < 0.5;
    }
    // Where the shown card's bookmark is drawn: at the top-trailing corner of its content.
    [[nodiscard]] QPoint bookmarkSpot() const
    {
        return QPointF(strip().right() - peek - padding - 9, strip().top() + padding + 14).toPoint();
    }
    // Opens the card of a word of the answer and waits until the strip rests on it.
    void follow(const QString &word, int index)
    {
        loader.clickText(item(QStringLiteral("answerText_0")), word);
        ASSERT_TRUE(waitFor(
            [&] {
                QQuickItem *toggle = inCard(index, QStringLiteral("saveToggle"));
                return toggle && toggle->isVisible() && restsOn(index);
            },
            10000))
            << word.toStdString();
        drawn();
    }
    // Steps the strip to the card at `index` with its back and forward buttons.
    void stepTo(int from, int index)
    {
        QTest::mouseMove(window, strip().center().toPoint());
        for (int at = from; at != index; at += index > at ? 1 : -1) {
            QQuickItem *button = item(index > at ? QStringLiteral("cardForward") : QStringLiteral("cardBack"));
            ASSERT_TRUE(waitFor([&] { return button->isVisible() && button->opacity() == 1.0; }));
            loader.click(button);
            const int next = index > at ? at + 1 : at - 1;
            ASSERT_TRUE(waitFor([&] { return restsOn(next); })) << next;
        }
        drawn();
    }
    // Saves the shown card into the account's one group.
    void save(int index)
    {
        loader.click(inCard(index, QStringLiteral("saveToggle")));
        const auto saved = [&] { return inCard(index, QStringLiteral("savedGroupChip"))->isVisible(); };
        // The first save asks for the group; later ones go to the group used last.
        ASSERT_TRUE(waitFor([&] { return saved() || shows(QStringLiteral("groupRow_0")); }, 10000));
        drawn();
        if (!saved())
            loader.click(item(QStringLiteral("groupRow_0")));
        ASSERT_TRUE(waitFor(saved, 10000));
        drawn();
    }
    [[nodiscard]] int deletes() const
    {
        int count = 0;
        for (const auto &request : server.requests())
            count += request.method == "DELETE" ? 1 : 0;
        return count;
    }
    // At either end of the strip, beside the shown card's page, nothing of another card shows: the
    // window looks the same there with the other cards hidden. The ends may fade to what lies behind
    // the strip, which a screen just shown may still be drawing: the two looks are compared once the
    // ends look the same before and after the other cards were hidden.
    void expectNothingBesideTheShownCard(int shown)
    {
        QTest::mouseMove(window, sceneRect(item(QStringLiteral("answerText_0"))).center().toPoint());
        drawn();
        const QRect area = strip().toRect();
        const auto ends = [&] {
            const QImage image = window->grabWindow().convertToFormat(QImage::Format_RGB32);
            return std::pair { image.copy(area.left(), area.top(), int(peek), area.height()),
                image.copy(area.right() - int(peek) + 1, area.top(), int(peek), area.height()) };
        };
        QList<QQuickItem *> others;
        for (int index = 0; card(index); ++index) {
            if (index != shown)
                others.append(card(index));
        }
        const auto showOthers = [&](bool visible) {
            for (QQuickItem *other : others)
                other->setVisible(visible);
            drawn();
        };
        std::pair<QImage, QImage> withOthers;
        std::pair<QImage, QImage> alone;
        ASSERT_TRUE(waitFor([&] {
            withOthers = ends();
            showOthers(false);
            alone = ends();
            showOthers(true);
            return ends() == withOthers;
        })) << "the strip's ends never rested";
        EXPECT_EQ(withOthers.first, alone.first) << "another card shows at the strip's leading end";
        EXPECT_EQ(withOthers.second, alone.second) << "another card shows at the strip's trailing end";
    }

    QQuickWindow *window = nullptr;
};

// Three cards open, one of them saved: the user goes to another screen and back. The shown card is
// in its place with nothing of its neighbours beside it, and a click where its bookmark is drawn
// takes the word out again. Round after round, from each card, through each of the other screens.
TEST_F(ChatSectionScreenTest, TheShownCardStaysInPlaceAcrossAScreenSwitch)
{
    ASSERT_NO_FATAL_FAILURE(follow(QStringLiteral("run"), 0));
    ASSERT_NO_FATAL_FAILURE(follow(QStringLiteral("walk"), 1));
    ASSERT_NO_FATAL_FAILURE(follow(QStringLiteral("apple"), 2));
    const struct {
        const char *name;
        int shown;
        const char *row;
        AppSidebar section;
    } rounds[] = {
        { "the last card, typing", 2, "sidebarRow.practice.typing", AppSidebar::practice },
        { "the middle card, library", 1, "sidebarRow.library", AppSidebar::library },
        { "the first card, translate", 0, "sidebarRow.capture", AppSidebar::capture },
        { "the middle card, settings", 1, "sidebarRow.settings", AppSidebar::settings },
        { "the last card, library", 2, "sidebarRow.library", AppSidebar::library },
        { "the last card, typing again", 2, "sidebarRow.practice.typing", AppSidebar::practice },
    };
    int shown = 2;
    for (const auto &round : rounds) {
        SCOPED_TRACE(round.name);
        ASSERT_NO_FATAL_FAILURE(stepTo(shown, round.shown));
        shown = round.shown;
        ASSERT_NO_FATAL_FAILURE(save(shown));
        ASSERT_NO_FATAL_FAILURE(goTo(QString::fromLatin1(round.row), round.section));
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.agent"), AppSidebar::agent));
        drawn();

        EXPECT_TRUE(waitFor([&] { return restsOn(shown); }))
            << "the shown card begins at " << (card(shown) ? sceneRect(card(shown)).left() : -1) << ", not at "
            << strip().left() + peek + padding;
        if (round.name == std::string_view("the last card, typing"))
            loader.capture(QStringLiteral("afterSwitch"));
        expectNothingBesideTheShownCard(shown);
        QQuickItem *toggle = inCard(shown, QStringLiteral("saveToggle"));
        ASSERT_TRUE(toggle);
        EXPECT_TRUE(sceneRect(toggle).contains(bookmarkSpot())) << "the bookmark is not where it is drawn";

        const int before = deletes();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, bookmarkSpot());
        EXPECT_TRUE(waitFor([&] { return deletes() == before + 1; }, 10000)) << "the click took nothing out";
        EXPECT_TRUE(waitFor([&] { return !inCard(shown, QStringLiteral("savedGroupChip"))->isVisible(); }));
        drawn();
    }
}

// Following a word link shows the new card alone: nothing of the saved card before it shows at the
// strip's leading edge, and the pointer where that card's bookmark lies finds only the new card,
// whose bookmark offers to save. Link after link.
TEST_F(ChatSectionScreenTest, AFollowedLinkShowsNothingOfTheCardBefore)
{
    ASSERT_NO_FATAL_FAILURE(follow(QStringLiteral("run"), 0));
    const QString savedTip = LexoTexts::string(QStringLiteral("common.savedTapToUnsave"));
    const QString saveTip = LexoTexts::string(QStringLiteral("common.saveToLibrary"));
    const QStringList next { QStringLiteral("walk"), QStringLiteral("apple") };
    for (int index = 1; index <= next.size(); ++index) {
        SCOPED_TRACE(next[index - 1].toStdString());
        ASSERT_NO_FATAL_FAILURE(save(index - 1));
        ASSERT_NO_FATAL_FAILURE(follow(next[index - 1], index));
        if (index == 1)
            loader.capture(QStringLiteral("followed"));
        expectNothingBesideTheShownCard(index);

        // Along the strip's leading end, on the height of the bookmarks.
        QQuickItem *before = inCard(index - 1, QStringLiteral("saveToggle"));
        ASSERT_TRUE(before);
        for (int x = 1; x < int(peek); x += 2) {
            QTest::mouseMove(window, QPointF(strip().left() + x, bookmarkSpot().y()).toPoint());
            settle();
            ASSERT_FALSE(before->property("hovered").toBool()) << "the card before takes the pointer at " << x;
        }
        QTest::mouseMove(window, bookmarkSpot());
        EXPECT_TRUE(waitFor([&] { return tooltipFullyShown(window->contentItem(), saveTip); }))
            << "the shown card's bookmark does not offer to save";
        EXPECT_FALSE(tooltipFullyShown(window->contentItem(), savedTip)) << "a tooltip tells the card before";
        if (index == 1)
            loader.capture(QStringLiteral("bookmarkTooltip"));
    }
}

} // namespace
} // namespace lexo
