#include "Lexo/AnotherInstallation.h"
#include "Lexo/AppSurface.h"
#include "Lexo/AppWindowHarness.h"
#include "Lexo/LexoMacApp.h"
#include "LexoFeatures/Accounts/OTPLoginViewModel.h"
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Practice/drills/DrillSession.h"
#include "LexoFeatures/Practice/listening/ListeningViewModel.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoPersistence/PersistenceContainer.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "emulator/BackendEmulator.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/Settle.h"
#include "support/SqliteProbe.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace lexo {
namespace {

using namespace test;

const QString journeyEmail = QStringLiteral("reader@example.com");
const QString journeyPhone = QStringLiteral("13800138000");
const QString journeyNickname = QStringLiteral("夜读者");
const QString journeyAvatar = QStringLiteral("bottts-07");
const QString expiredText = QStringLiteral("登录已过期");

// Every text the window shows: visible items with a text, popups included.
void collectShownTexts(const QQuickItem *item, QStringList &texts)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        texts.append(text.toString());
    for (const QQuickItem *child : item->childItems())
        collectShownTexts(child, texts);
}

struct Edition {
    const char *name;
    LexoRegion region;
};

void PrintTo(const Edition &edition, std::ostream *out)
{
    *out << edition.name;
}

// The whole application on the backend emulator, from a new data folder, settings and keyring: the
// window as main builds it, then the services after its first frame.
class JourneyTest : public ::testing::TestWithParam<Edition>, public AppWindowHarness {
protected:
    [[nodiscard]] bool china() const { return GetParam().region == LexoRegion::cn; }

    // An account on the backend with two turns, a nickname and an avatar.
    QString seedAccount()
    {
        const QString uid = china() ? backend.addPhoneAccount(journeyPhone, journeyNickname, journeyAvatar)
                                    : backend.addEmailAccount(journeyEmail, journeyNickname, journeyAvatar);
        backend.addTurn(uid, QStringLiteral("serendipity"), QStringLiteral("意外发现珍奇事物的本领"));
        backend.addTurn(uid, QStringLiteral("run"), QStringLiteral("跑"));
        return uid;
    }

    void completedOnboarding()
    {
        defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
        defaults.setValue(LexoSettingsKeys::aiConsent, true);
    }

    void launch()
    {
        makeRoot(GetParam().region);
        // As main does it: the window first, the services after its first frame.
        window = qobject_cast<QQuickWindow *>(loader.load(QUrl(QStringLiteral("qrc:/Lexo/Features/Shell/AppShell.qml")),
            { { QStringLiteral("shell"), QVariant::fromValue(&root->shell()) } }));
        ASSERT_TRUE(window);
        window->requestActivate();
        ASSERT_TRUE(waitFor([this] { return window->isExposed(); }));
        root->start();
    }

    // Once the launch is through: a session, live sync and the timeline asked for with its token.
    void waitForSession()
    {
        ASSERT_TRUE(waitFor(
            [this] { return AppSurface(*root).account() && AppSurface(*root).account()->hasSession(); }, 10000));
        ASSERT_TRUE(server.waitForHeldStreams(1, 10000));
        ASSERT_TRUE(waitFor([this] { return timelineLoadsOf(AppSurface(*root).account()->uid()) >= 1; }, 10000));
        ASSERT_TRUE(waitFor([this] { return !AppSurface(*root).capture()->isLoadingTimeline(); }, 10000));
        settle();
    }

    [[nodiscard]] int timelineLoadsOf(const QString &uid) const
    {
        int count = 0;
        for (const auto &request : server.requests())
            count += request.path == "/api/capture/timeline" && backend.accountOf(request) == uid ? 1 : 0;
        return count;
    }

    // The item of that name on screen (the window's item tree, open popups included).
    [[nodiscard]] QQuickItem *item(const QString &name) const { return itemIn(window->contentItem(), name); }
    static QQuickItem *itemIn(QQuickItem *root, const QString &name)
    {
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = itemIn(child, name))
                return found;
        }
        return nullptr;
    }
    [[nodiscard]] bool shows(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // The names of the word cards the library's list shows (a card kept in the list's pool for
    // reuse is no longer shown).
    static QStringList shownWordCards(QQuickItem *root)
    {
        if (!root->isVisible())
            return {};
        QStringList names;
        if (root->objectName().startsWith(u"wordCard:") && !root->property("inPool").toBool())
            names.append(root->objectName());
        for (QQuickItem *child : root->childItems())
            names.append(shownWordCards(child));
        return names;
    }
    [[nodiscard]] QStringList shownTexts() const
    {
        QStringList texts;
        collectShownTexts(window->contentItem(), texts);
        return texts;
    }
    [[nodiscard]] bool showsText(const QString &text) const
    {
        const QStringList texts = shownTexts();
        return std::any_of(texts.begin(), texts.end(), [&](const QString &shown) { return shown.contains(text); });
    }

    void capture(const QString &state)
    {
        settle();
        QTest::qWait(50); // one frame of the new state on screen
        loader.capture(state);
    }

    // A drill as a journey reaches it: its sidebar row, its session and the words it practises (in its
    // order).
    struct DrillOnScreen {
        const char *name;
        const char *sidebarRow;
        std::function<DrillSession *()> session;
        std::function<QStringList()> words;
    };
    // The typing, spelling and listening drills, in that order.
    [[nodiscard]] QList<DrillOnScreen> drillsOnScreen() const
    {
        const auto targets = [](const QList<PracticeItem> &items) {
            QStringList words;
            for (const PracticeItem &item : items)
                words.append(item.target);
            return words;
        };
        return {
            { "typing", "sidebarRow.practice.typing", [this] { return AppSurface(*root).typing()->session(); },
                [this, targets] { return targets(AppSurface(*root).typing()->items()); } },
            { "spelling", "sidebarRow.practice.spelling", [this] { return AppSurface(*root).spelling()->session(); },
                [this, targets] { return targets(AppSurface(*root).spelling()->items()); } },
            { "listening", "sidebarRow.practice.listening", [this] { return AppSurface(*root).listening()->session(); },
                [this] {
                    QStringList words;
                    for (const LibraryWordResponse &word : AppSurface(*root).listening()->words())
                        words.append(word.content);
                    return words;
                } },
        };
    }

    // Sign in with the edition's code login, as the sign-in sheet does it.
    void signIn() { AppWindowHarness::signIn(china() ? journeyPhone : journeyEmail); }

    [[nodiscard]] int turnCards() const { return int(AppSurface(*root).capture()->timeline().items().size()); }

    // Types the text into the translate screen's field and sends it, until its turn is the timeline's
    // `cardsAfter`th.
    void translate(const QString &text, int cardsAfter)
    {
        CaptureViewModel &capture = *AppSurface(*root).capture();
        loader.click(item(QStringLiteral("captureInput")));
        loader.type(text);
        loader.key(Qt::Key_Return);
        ASSERT_TRUE(waitFor(
            [&] { return capture.state().kind() == CaptureState::Kind::finalized && turnCards() == cardsAfter; },
            10000));
        settle();
    }

    // Each turn as "word·what its meta row says of the library" (saved, 已在词库 or nothing), sorted.
    [[nodiscard]] QStringList libraryTags() const
    {
        QStringList tags;
        for (const CaptureTimelineItem &turn : AppSurface(*root).capture()->timeline().items()) {
            const QString tag = turn.isSaved()               ? QStringLiteral("saved")
                : turn.alreadyInLibraryGroupName.has_value() ? QStringLiteral("已在词库")
                                                             : QStringLiteral("-");
            tags.append(turn.word + u'·' + tag);
        }
        tags.sort();
        return tags;
    }
    // What the cards on screen show, as libraryTags() says it: each meta row's 已在词库 tag and its
    // filled bookmark; the cards below the screen's fold are left out.
    [[nodiscard]] QStringList shownLibraryTags() const
    {
        QStringList tags;
        for (QQuickItem *card : visibleBelow(window->contentItem(), QStringLiteral("turnCard"))) {
            QQuickItem *row = itemIn(card, QStringLiteral("turnMetaRow"));
            if (!row)
                continue;
            const bool tagged = row->property("alreadyInLibrary").toBool();
            QQuickItem *tag = itemIn(row, QStringLiteral("alreadyInLibraryTag"));
            EXPECT_EQ(tag && tag->isVisible(), tagged);
            const QString shown = row->property("isSaved").toBool() ? QStringLiteral("saved")
                : tagged                                            ? QStringLiteral("已在词库")
                                                                    : QStringLiteral("-");
            tags.append(card->property("word").toString() + u'·' + shown);
        }
        tags.sort();
        return tags;
    }
    // The cards on screen, at least `atLeast` of them, show what the timeline says of each.
    void expectCardsShowTheTags(int atLeast = 2) const
    {
        QStringList expected = libraryTags();
        const QStringList shown = shownLibraryTags();
        EXPECT_GE(shown.size(), atLeast);
        for (const QString &card : shown)
            EXPECT_TRUE(expected.removeOne(card))
                << card.toStdString() << " is not in " << libraryTags().join(u", ").toStdString();
    }
    // The store file that keeps the timeline's turns.
    [[nodiscard]] QString storeFile() const
    {
        return PersistenceContainer::storeURL(
            StoreLocation { folder.path(), QStringLiteral("com.fernwick.lexo.test") });
    }
    // The turns the store file keeps with a group their translation found their word in.
    [[nodiscard]] int cachedLibraryTags() const
    {
        test::SqliteProbe probe(storeFile());
        const QStringList rows = probe.rows(QStringLiteral("SELECT payloadJSON FROM CachedCaptureTurn"));
        return int(std::count_if(rows.cbegin(), rows.cend(), [](const QString &row) {
            return !QJsonDocument::fromJson(row.toUtf8())
                        .object()
                        .value("alreadyInLibraryGroupName")
                        .toString()
                        .isEmpty();
        }));
    }
    // Rewrites the store file's turns as a build that kept nothing of the library with them wrote them.
    void forgetCachedLibraryTags() const
    {
        test::SqliteProbe probe(storeFile());
        for (const QString &id : probe.rows(QStringLiteral("SELECT clientID FROM CachedCaptureTurn"))) {
            const QStringList payload
                = probe.rows(QStringLiteral("SELECT payloadJSON FROM CachedCaptureTurn WHERE clientID = '%1'").arg(id));
            ASSERT_EQ(payload.size(), 1);
            QJsonObject row = QJsonDocument::fromJson(payload.constFirst().toUtf8()).object();
            row.remove(QStringLiteral("alreadyInLibraryGroupName"));
            row.remove(QStringLiteral("alreadyInLibraryGroupId"));
            QString json = QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
            json.replace(u'\'', QStringLiteral("''"));
            probe.exec(
                QStringLiteral("UPDATE CachedCaptureTurn SET payloadJSON = '%1' WHERE clientID = '%2'").arg(json, id));
        }
    }
    // The unit id of the word the account's group holds; empty when it holds none.
    [[nodiscard]] QString wordID(const QString &uid, const QString &groupID, const QString &word) const
    {
        for (const QJsonObject &saved : backend.words(uid, groupID)) {
            if (saved.value("content").toString() == word)
                return saved.value("id").toString();
        }
        return {};
    }
    // The account signed in (its event stream open) and its timeline loaded once more than `loads`.
    void waitForTheAccount(const QString &uid, int loads)
    {
        ASSERT_TRUE(
            waitFor([&] { return AppSurface(*root).account() && AppSurface(*root).account()->uid() == uid; }, 10000));
        ASSERT_TRUE(waitFor([&] { return backend.openEventStreams() == QStringList { uid }; }, 10000))
            << backend.openEventStreams().join(u", ").toStdString();
        ASSERT_TRUE(waitFor([&] { return timelineLoadsOf(uid) > loads; }, 10000));
        ASSERT_TRUE(waitFor([this] { return !AppSurface(*root).capture()->isLoadingTimeline(); }, 10000));
        settle();
    }
    // An account of the edition holding 收集箱 with banana and cherry, signed in with 自动保存 off;
    // its uid and the group's id.
    QPair<QString, QString> signedInWithAnInbox()
    {
        const QString uid = china() ? backend.addPhoneAccount(journeyPhone) : backend.addEmailAccount(journeyEmail);
        const QString inbox = backend.addLibrary(uid, QStringLiteral("收集箱"),
            { { QStringLiteral("banana"), QStringLiteral("香蕉") },
                { QStringLiteral("cherry"), QStringLiteral("樱桃") } });
        completedOnboarding();
        defaults.setValue(LexoSettingsKeys::autoSave, false);
        [&] {
            ASSERT_NO_FATAL_FAILURE(launch());
            ASSERT_NO_FATAL_FAILURE(waitForSession());
            ASSERT_NO_FATAL_FAILURE(signIn());
            ASSERT_NO_FATAL_FAILURE(waitForTheAccount(uid, timelineLoadsOf(uid)));
        }();
        return { uid, inbox };
    }
    // The account of signedInWithAnInbox() on another installation, as the phone or the web edition.
    AnotherInstallation theSameAccountElsewhere()
    {
        return AnotherInstallation(server, china(), china() ? journeyPhone : journeyEmail);
    }
    // Quits the application and starts it again over the same folder and keychain; `whileClosed` runs
    // in between.
    void relaunch(const QString &uid, const std::function<void()> &whileClosed = {})
    {
        const int loads = timelineLoadsOf(uid);
        quitRoot(window);
        window = nullptr;
        if (whileClosed) {
            ASSERT_NO_FATAL_FAILURE(whileClosed());
        }
        ASSERT_NO_FATAL_FAILURE(launch());
        ASSERT_NO_FATAL_FAILURE(waitForTheAccount(uid, loads));
    }

    // Where the edition asks for an anonymous session, and how often it did so far.
    [[nodiscard]] QByteArray anonymousPath() const
    {
        return china() ? QByteArray("/api/auth/cn/anonymous") : QByteArray("/identitytoolkit/v1/accounts:signUp");
    }
    // Starts the application while the backend refuses anonymous sessions, until the first refusal is
    // logged; `account` is then the account model on screen.
    void launchWithSessionsRefused(const LogCapture &log, AccountModel *&account)
    {
        backend.failNext(anonymousPath(), 503, 100000);
        ASSERT_NO_FATAL_FAILURE(launch());
        ASSERT_TRUE(waitFor([&] { return (account = AppSurface(*root).account()) != nullptr; }, 10000));
        ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("CN anonymous sign-in failed")); }, 10000));
    }
    // The tutor's screen, once the application started while the backend refuses anonymous sessions.
    void openTheTutorWithSessionsRefused(const LogCapture &log, AccountModel *&account)
    {
        agentEnabled = true;
        completedOnboarding();
        ASSERT_NO_FATAL_FAILURE(launchWithSessionsRefused(log, account));
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.agent"), AppSidebar::agent));
    }
    [[nodiscard]] int anonymousRequests() const
    {
        const QByteArray path = anonymousPath();
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
            [&path](const auto &request) { return request.path == path; }));
    }
    // Presses the retry `button` finds three times in a row while the backend refuses sessions, once
    // the automatic attempts wait 4 s or more: each press is followed by an anonymous request of its
    // own (no automatic attempt set a new wait meanwhile), and the retry and the missing session's
    // notice show again.
    void pressRetryWhileRefused(const LogCapture &log, const std::function<QQuickItem *()> &button)
    {
        static const QRegularExpression waitLine(QStringLiteral("next try in (\\d+) ms"));
        const auto lastWait = [&log] {
            qint64 wait = 0;
            for (QRegularExpressionMatchIterator it = waitLine.globalMatch(log.allText()); it.hasNext();)
                wait = it.next().captured(1).toLongLong();
            return wait;
        };
        ASSERT_TRUE(waitFor([&] { return lastWait() >= 4000; }, 30000));
        const QString automatic = QStringLiteral("next try in");
        for (int press = 0; press < 3; ++press) {
            SCOPED_TRACE(press);
            const int asked = anonymousRequests();
            const int automaticWaits = log.count(automatic);
            ASSERT_TRUE(waitFor([&] { return button() && button()->isVisible(); }, 10000));
            loader.click(button());
            ASSERT_TRUE(waitFor([&] { return anonymousRequests() > asked; }, 3000));
            ASSERT_TRUE(waitFor([&] { return button() && button()->isVisible(); }, 10000));
            EXPECT_EQ(log.count(automatic), automaticWaits) << "the request came from the press";
            EXPECT_TRUE(showsText(QStringLiteral("暂时无法连接")));
        }
    }
    // The requests to `path` made for the account `uid`.
    [[nodiscard]] int requestsOf(const QByteArray &path, const QString &uid) const
    {
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
            [&](const auto &request) { return request.path == path && backend.accountOf(request) == uid; }));
    }
    // The server ended the session as "hello" was asked: the notice shows, the next anonymous session
    // (the `sessions`th one plus one) comes, and "hello" is its one turn, on the server and on screen.
    void waitForHelloInTheNextSession(const AccountModel &account, const QString &notice, qsizetype sessions)
    {
        ASSERT_TRUE(waitFor([&] { return showsText(notice); }, 10000));
        ASSERT_TRUE(waitFor([&] { return account.isAnonymous(); }, 10000));
        EXPECT_EQ(backend.anonymousAccounts().size(), sessions + 1);
        const QString next = account.uid();
        ASSERT_TRUE(waitFor([&] { return backend.turns(next).size() == 1; }, 10000))
            << item(QStringLiteral("captureInput"))->property("text").toString().toStdString();
        ASSERT_TRUE(waitFor([&] { return turnCards() == 1 && showsText(QStringLiteral("你好")); }, 10000))
            << turnCards() << " " << shownTexts().join(u" | ").toStdString();
    }
    // The groups the saves sent so far went to, in order.
    [[nodiscard]] QStringList mobileCaptureTargets() const
    {
        QStringList targets;
        for (const auto &request : server.requests()) {
            if (request.path == "/api/vocabulary/mobile-capture")
                targets.append(QJsonDocument::fromJson(request.body).object().value("targetGroupId").toString());
        }
        return targets;
    }
    // What the open chat card's group chip says; empty while it shows none.
    [[nodiscard]] QString cardChipLabel() const { return test::chipLabel(item(QStringLiteral("savedGroupChip"))); }
    // Asks the tutor, on its screen, about "apple", until its first answer shows as far as the word
    // it marks ("apple 是", which streams in after the answer's start).
    void askAboutApple()
    {
        loader.click(item(QStringLiteral("chatInput")));
        loader.type(QStringLiteral("What does apple mean?"));
        loader.key(Qt::Key_Return);
        const auto answered = [&] {
            QQuickItem *answer = item(QStringLiteral("answerText_0"));
            if (!answer || !answer->isVisible())
                return false;
            QString plain;
            QMetaObject::invokeMethod(answer, "getText", Q_RETURN_ARG(QString, plain), Q_ARG(int, 0),
                Q_ARG(int, answer->property("length").toInt()));
            return plain.contains(QStringLiteral("apple 是"));
        };
        ASSERT_TRUE(waitFor(answered, 10000));
        settle();
    }
    // Goes to the tutor, asks it about "apple" and opens the card of the word its answer marks.
    void openTheAppleCard()
    {
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.agent"), AppSidebar::agent));
        ASSERT_NO_FATAL_FAILURE(askAboutApple());
        loader.clickText(item(QStringLiteral("answerText_0")), QStringLiteral("apple 是"));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("saveToggle")); }, 10000));
        settle();
    }
    // Takes the word out of the group in the library, as its delete does it.
    void deleteInTheLibrary(const QString &uid, const QString &groupID, const QString &text)
    {
        const QString held = wordID(uid, groupID, text);
        ASSERT_FALSE(held.isEmpty());
        LibraryViewModel &library = *AppSurface(*root).library();
        await(library.loadWords(groupID, false));
        const QList<LibraryWordResponse> words = library.store()->wordsByGroup().value(groupID);
        const auto word = std::find_if(
            words.cbegin(), words.cend(), [&](const LibraryWordResponse &saved) { return saved.id == held; });
        ASSERT_NE(word, words.cend());
        await(library.deleteWord(*word, groupID));
    }
    // Opens the card of the word the tutor's first answer marks ("`apple` 是苹果") and saves it
    // through the card's group picker into its first group.
    void saveTheAnswersCard()
    {
        loader.clickText(item(QStringLiteral("answerText_0")), QStringLiteral("apple 是"));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("saveToggle")); }, 10000));
        settle();
        // No group used yet: the save asks for one.
        loader.click(item(QStringLiteral("saveToggle")));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("groupRow_0")); }, 10000));
        settle();
        EXPECT_FALSE(item(QStringLiteral("groupRow_1")));
        loader.click(item(QStringLiteral("groupRow_0")));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("savedGroupChip")); }, 10000));
    }

    // Picks the group in the open chat card's picker: opened through its chip once the card shows
    // one, else through its bookmark.
    void pickOnTheCard(const QString &groupID)
    {
        // Found once the window is laid out, so that the click finds it where it is drawn without
        // running events (a list may make its rows anew meanwhile).
        QQuickTest::qWaitForPolish(window, 2000);
        QQuickItem *opener = item(
            shows(QStringLiteral("savedGroupChip")) ? QStringLiteral("savedGroupChip") : QStringLiteral("saveToggle"));
        ASSERT_TRUE(opener && opener->window());
        loader.click(opener);
        // The row of the group in the picker on screen (one of a picker closing meanwhile is out of it).
        const auto rowOf = [&]() -> QQuickItem * {
            for (int index = 0; QQuickItem *found = item(QStringLiteral("groupRow_%1").arg(index)); ++index) {
                if (found->isVisible() && found->window()
                    && found->property("modelData").toMap().value(QStringLiteral("id")).toString() == groupID)
                    return found;
            }
            return nullptr;
        };
        ASSERT_TRUE(waitFor([&] { return rowOf() != nullptr; }, 10000)) << groupID.toStdString();
        settle();
        QQuickTest::qWaitForPolish(window, 2000);
        QQuickItem *row = rowOf();
        ASSERT_TRUE(row) << groupID.toStdString();
        loader.click(row);
    }
    // Where a group is deleted.
    enum class Road { library, anotherDevice };
    // Deletes the group, in the library as its confirmation does it or on another device, until the
    // library lists it no more.
    void deleteGroup(const QString &groupID, Road road, AnotherInstallation &other)
    {
        LibraryViewModel &library = *AppSurface(*root).library();
        if (road == Road::library) {
            const std::optional<LibraryGroupResponse> held = library.store()->group(groupID);
            ASSERT_TRUE(held);
            await(library.deleteGroup(*held));
        } else {
            ASSERT_TRUE(other.deleteGroup(groupID));
        }
        ASSERT_TRUE(waitFor([&] { return !library.store()->group(groupID); }, 10000));
    }
    // On the settings screen, clicks the item of that name once the page scrolled it into view, as
    // the user would.
    void clickOnSettings(const QString &name)
    {
        QQuickItem *target = nullptr;
        ASSERT_TRUE(waitFor([&] { return (target = item(name)) != nullptr && target->isVisible(); }, 10000))
            << name.toStdString();
        for (QQuickItem *up = target->parentItem(); up; up = up->parentItem()) {
            if (QByteArray(up->metaObject()->className()).contains("Flickable")) {
                const qreal below = target->mapToItem(up, QPointF(0, target->height())).y() - up->height();
                if (below > 0)
                    up->setProperty("contentY", up->property("contentY").toReal() + below + 40);
                break;
            }
        }
        settle();
        loader.click(target);
    }
    // Picks the tutor's bilingual level on the settings screen, until it is stored.
    void pickChatLevel(const QString &level)
    {
        ASSERT_NO_FATAL_FAILURE(clickOnSettings(QStringLiteral("chatLevel:") + level));
        ASSERT_TRUE(waitFor([&] { return defaults.string(LexoSettingsKeys::chatBilingualLevel) == level; }));
    }
    // Picks the British accent's male voice on the pronunciation page, opened from the settings
    // screen, and goes back, until both are stored.
    void pickTheBritishMaleVoice()
    {
        ASSERT_NO_FATAL_FAILURE(clickOnSettings(QStringLiteral("pronunciationRow")));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("pronunciationSettingsView")); }, 10000));
        settle();
        loader.click(item(QStringLiteral("accentChip:en-GB")));
        ASSERT_TRUE(waitFor([&] { return defaults.string(LexoSettingsKeys::audioAccent) == u"en-GB"; }));
        settle();
        loader.click(item(QStringLiteral("voiceRow:male")));
        ASSERT_TRUE(waitFor([&] { return defaults.string(LexoSettingsKeys::audioGender) == u"male"; }));
        settle();
        loader.key(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !shows(QStringLiteral("pronunciationSettingsView")); }, 10000));
        settle();
    }
    // What the settings screen shows of the voice and the tutor's level, as "英式 · 男声 / balanced".
    [[nodiscard]] QString shownVoiceAndLevel() const
    {
        QQuickItem *voice = item(QStringLiteral("pronunciationRow"));
        QQuickItem *level = item(QStringLiteral("chatLevelSegments"));
        if (!voice || !level)
            return {};
        return voice->property("subtitle").toString() + u" / " + level->property("selection").toString();
    }
    // The account's voice and level on the backend, in the same form as the stored ones.
    [[nodiscard]] QString accountVoiceAndLevel(const QString &uid) const
    {
        const QJsonObject settings = backend.settings(uid);
        return settings.value("audio").toObject().value("voiceId").toString() + u" / "
            + settings.value("learning").toObject().value("chatBilingualLevel").toString();
    }

    QQuickWindow *window = nullptr;
};

TEST_P(JourneyTest, AFirstStartShowsTheEmptyTranslateScreenOnceOnboardingIsDone)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    // The sheet is built once the window's first frame is on screen.
    ASSERT_TRUE(waitFor([&] { return loader.find(QStringLiteral("onboardingSheet")) != nullptr; }, 10000));
    const QPointer<QObject> sheet = loader.find(QStringLiteral("onboardingSheet"));
    ASSERT_TRUE(waitFor([&] { return sheet->property("opened").toBool(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return root->isStarted() && shows(QStringLiteral("captureInput")); }, 10000));
    settle();
    // The sheet is modal: what is typed behind it reaches no input.
    loader.type(QStringLiteral("hello"));
    loader.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(AppSurface(*root).capture()->inputText(), QString());
    EXPECT_FALSE(AppSurface(*root).capture()->state().hasQuery());
    EXPECT_EQ(item(QStringLiteral("captureInput"))->property("text").toString(), QString());
    capture(QStringLiteral("onboarding"));

    loader.click(item(QStringLiteral("onboardingNext")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("onboardingStart")); }));
    loader.click(item(QStringLiteral("onboardingConsent")));
    loader.click(item(QStringLiteral("onboardingStart")));
    // The finished onboarding's sheet closes and is let go.
    ASSERT_TRUE(waitFor([&] { return sheet.isNull(); }));
    ASSERT_NO_FATAL_FAILURE(waitForSession());

    EXPECT_TRUE(shows(QStringLiteral("captureEmptyState")));
    EXPECT_FALSE(showsText(expiredText)) << shownTexts().join(u" | ").toStdString();
    EXPECT_EQ(backend.refusals(), QList<QByteArray>());
    // Every request that carries a token carries the first session's.
    const QString first = backend.anonymousAccounts().value(0);
    ASSERT_FALSE(first.isEmpty());
    for (const auto &request : server.requests()) {
        if (request.hasHeader("Authorization")) {
            EXPECT_EQ(backend.accountOf(request), first) << request.path.toStdString();
        }
    }
    capture(QStringLiteral("empty"));
}

TEST_P(JourneyTest, SigningInBringsTheAccountsTurnsNicknameAndAvatarAndSigningOutLeavesTheEmptyScreen)
{
    const QString uid = seedAccount();
    completedOnboarding();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    ASSERT_TRUE(shows(QStringLiteral("captureEmptyState")));

    ASSERT_NO_FATAL_FAILURE(signIn());
    // On screen without any navigation: the turns, the nickname and the avatar.
    ASSERT_TRUE(waitFor([&] { return turnCards() == 2 && showsText(QStringLiteral("serendipity")); }, 10000));
    ASSERT_TRUE(waitFor([&] { return defaults.string(LexoSettingsKeys::nickname) == journeyNickname; }, 10000));
    EXPECT_EQ(defaults.string(LexoSettingsKeys::avatarId), journeyAvatar);
    EXPECT_FALSE(shows(QStringLiteral("captureEmptyState")));
    ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("accountRowTitle"))->property("text") == journeyNickname; }));
    EXPECT_EQ(item(QStringLiteral("accountRowAvatar"))->property("avatarID").toString(), journeyAvatar);
    capture(QStringLiteral("signed-in"));

    // A translation of the account's, then the sign-out: the empty screen, nothing of the account.
    loader.click(item(QStringLiteral("captureInput")));
    loader.type(QStringLiteral("apple"));
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return turnCards() == 3 && backend.turns(uid).size() == 3; }, 10000));
    AccountModel &account = *AppSurface(*root).account();
    await(account.runSignOut());
    ASSERT_TRUE(waitFor([&] { return account.isAnonymous(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("captureEmptyState")); }, 10000));
    settle();
    EXPECT_EQ(turnCards(), 0);
    for (const QString &word : { QStringLiteral("serendipity"), QStringLiteral("apple"), journeyNickname })
        EXPECT_FALSE(showsText(word)) << word.toStdString();
    capture(QStringLiteral("signed-out"));

    // Back in: the turns return, the new one included.
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(waitFor([&] { return turnCards() == 3 && showsText(QStringLiteral("apple")); }, 10000));
    EXPECT_FALSE(showsText(expiredText));
    capture(QStringLiteral("signed-in-again"));
}

TEST_P(JourneyTest, AStreamRejectedAfterARefreshOffersRetryWhichStreamsToTheEnd)
{
    completedOnboarding();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    backend.expireTokens();

    loader.click(item(QStringLiteral("captureInput")));
    loader.type(QStringLiteral("hello"));
    loader.key(Qt::Key_Return);
    CaptureViewModel &capture = *AppSurface(*root).capture();
    ASSERT_TRUE(waitFor([&] { return capture.state().kind() == CaptureState::Kind::failed; }, 10000));
    ASSERT_TRUE(capture.state().error());
    EXPECT_TRUE(capture.state().error()->isRetryable());
    ASSERT_TRUE(waitFor([&] { return showsText(QStringLiteral("重试")); }));
    EXPECT_FALSE(showsText(expiredText)) << shownTexts().join(u" | ").toStdString();
    this->capture(QStringLiteral("retry-offered"));

    capture.retry();
    ASSERT_TRUE(waitFor([&] { return capture.state().kind() == CaptureState::Kind::finalized; }, 10000));
    ASSERT_TRUE(waitFor([&] { return turnCards() == 1 && showsText(QStringLiteral("你好")); }, 10000));
    EXPECT_FALSE(showsText(QStringLiteral("重试")));
    this->capture(QStringLiteral("retried"));
}

// Signed in, the user works on one screen and signs out there through the account row: the screen
// shows nothing of the account at once and, without being left, the next session's state (its own
// inbox). Then the same for the next screen, one sign-out after another.
TEST_P(JourneyTest, SigningOutFromEachScreenShowsTheNextSessionsStateThere)
{
    const QString uid = seedAccount();
    const QString oldGroup = backend.addLibrary(uid, QStringLiteral("常用词"),
        { { QStringLiteral("apple"), QStringLiteral("苹果") }, { QStringLiteral("run"), QStringLiteral("跑") } });
    backend.startNewSessionsWith(QStringLiteral("收集箱"), { { QStringLiteral("banana"), QStringLiteral("香蕉") } });
    completedOnboarding();
    agentEnabled = true;
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    AccountModel &account = *AppSurface(*root).account();
    LibraryViewModel &library = *AppSurface(*root).library();
    // The one group of the session's library is its inbox.
    const auto nextSessionsInbox = [&] {
        return account.isAnonymous() && library.groups().size() == 1
            && library.groups().constFirst().name == QStringLiteral("收集箱");
    };
    const auto signOutThroughTheAccountRow = [&] {
        loader.click(item(QStringLiteral("accountIdentityButton")));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("accountPopoverSignOut")); }));
        settle();
        loader.click(item(QStringLiteral("accountPopoverSignOut")));
        ASSERT_TRUE(waitFor([&] { return account.isAnonymous() && !account.isWorking(); }, 10000));
    };

    struct Screen {
        const char *name;
        const char *sidebarRow;
        // The screen in use with the account's data on it.
        std::function<void()> use;
        // What the screen shows after the sign-out, at once and without being left.
        std::function<void()> afterSignOut;
    };
    // A drill on screen practises the group: the account's before the sign-out, the inbox after it.
    const auto practising = [&](const char *name, const char *sidebarRow, const std::function<QString()> &group) {
        return Screen { name, sidebarRow,
            [&, group] {
                ASSERT_TRUE(waitFor([&] { return group() == oldGroup; }, 10000));
                settle();
                ASSERT_TRUE(showsText(QStringLiteral("常用词")));
            },
            [&, group] {
                ASSERT_TRUE(waitFor([&] { return nextSessionsInbox(); }, 10000));
                ASSERT_TRUE(waitFor([&] { return group() == library.groups().constFirst().id; }, 10000));
                settle();
                EXPECT_FALSE(showsText(QStringLiteral("常用词")));
            } };
    };
    const QList<Screen> screens {
        { "chat", "sidebarRow.agent",
            [&] {
                ASSERT_NO_FATAL_FAILURE(askAboutApple());
                // The account's library holds the word: its card says so from its opening, in the
                // account's group, with nothing saved from here.
                loader.clickText(item(QStringLiteral("answerText_0")), QStringLiteral("apple 是"));
                ASSERT_TRUE(waitFor(
                    [&] {
                        return shows(QStringLiteral("savedGroupChip")) && cardChipLabel() == QStringLiteral("常用词");
                    },
                    10000));
                EXPECT_TRUE(mobileCaptureTargets().isEmpty());
            },
            [&] {
                ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("emptyState")); }, 10000));
                EXPECT_FALSE(shows(QStringLiteral("wordCardLayer")));
                EXPECT_FALSE(showsText(QStringLiteral("What does apple mean?")));
                ASSERT_TRUE(waitFor([&] { return nextSessionsInbox(); }, 10000));
                // The next question starts a conversation of the session's own.
                loader.click(item(QStringLiteral("chatInput")));
                loader.type(QStringLiteral("And banana?"));
                loader.key(Qt::Key_Return);
                ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("answerText_0")); }, 10000));
                settle();
                EXPECT_EQ(backend.chatConversationsSent().constLast(), QString());
                EXPECT_FALSE(shows(QStringLiteral("failureRow")));
                // Its cards offer the session's groups and save into them.
                ASSERT_NO_FATAL_FAILURE(saveTheAnswersCard());
                EXPECT_EQ(mobileCaptureTargets().constLast(), library.groups().constFirst().id);
            } },
        practising("typing", "sidebarRow.practice.typing",
            [&] { return AppSurface(*root).typing()->session()->selectedID().value_or(QString()); }),
        practising("spelling", "sidebarRow.practice.spelling",
            [&] { return AppSurface(*root).spelling()->session()->selectedGroup().id(); }),
        practising("listening", "sidebarRow.practice.listening",
            [&] { return AppSurface(*root).listening()->session()->selectedGroup().id(); }),
    };
    for (const Screen &screen : screens) {
        SCOPED_TRACE(screen.name);
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_TRUE(waitFor(
            [&] { return library.groups().size() == 1 && library.groups().constFirst().id == oldGroup; }, 10000));
        loader.click(item(QString::fromLatin1(screen.sidebarRow)));
        settle();
        ASSERT_NO_FATAL_FAILURE(screen.use());
        capture(QStringLiteral("%1-signed-in").arg(QString::fromLatin1(screen.name)));
        ASSERT_NO_FATAL_FAILURE(signOutThroughTheAccountRow());
        ASSERT_NO_FATAL_FAILURE(screen.afterSignOut());
        capture(QStringLiteral("%1-signed-out").arg(QString::fromLatin1(screen.name)));
    }
}

// The backend refused the first anonymous session once (503) and then recovered: the text typed on
// the translate screen goes out once a session came for it, and is translated, without a restart.
TEST_P(JourneyTest, AFailedAnonymousSignInIsTriedAgainWhenTheTranslateScreenNeedsASession)
{
    completedOnboarding();
    backend.failNext(anonymousPath(), 503);
    // In the China edition the refused answer must have reached the app before the user types: a
    // translation asked for while the first attempt is still out shares that attempt's outcome.
    const LogCapture log;
    ASSERT_NO_FATAL_FAILURE(launch());
    AccountModel *account = nullptr;
    // The refused attempt was made. A launch request that needs the user may already have asked again
    // by the time this looks (see below), so the count is not held to one here.
    ASSERT_TRUE(waitFor([&] { return (account = AppSurface(*root).account()) && anonymousRequests() >= 1; }, 10000))
        << "anonymous sign-ins asked: " << anonymousRequests() << ", account model " << (account ? "built" : "none");
    if (GetParam().region == LexoRegion::cn) {
        ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("CN anonymous sign-in failed")); }, 10000));
    }
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("captureInput")); }, 10000));
    settle();
    // A launch request that needs the user (global) or the retry the China edition makes by itself
    // may have started the session again already; either way the text typed is translated with one
    // more attempt, not two.

    loader.click(item(QStringLiteral("captureInput")));
    loader.type(QStringLiteral("hello"));
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return turnCards() == 1 && showsText(QStringLiteral("你好")); }, 10000));
    EXPECT_TRUE(account->hasSession());
    EXPECT_FALSE(showsText(expiredText)) << shownTexts().join(u" | ").toStdString();
    EXPECT_EQ(anonymousRequests(), 2);
    capture(QStringLiteral("translated"));
}

// Live sync follows the user: after each change of user, one after another (an e-mail sign-up and a
// sign-out, a sign-in, a sign-out, a sign-in as another account, a sign-out, the first account
// again), the backend holds one event stream, the new user's; the library screen on show shows that user's group,
// chosen, with its count and words; and a word another installation of the account saves into it comes over that
// stream.
TEST_P(JourneyTest, EachNewUserGetsTheLiveSyncOfItsOwnAccountOnTheLibraryScreen)
{
    const QString firstContact = china() ? journeyPhone : journeyEmail;
    const QString secondContact = china() ? QStringLiteral("13900139000") : QStringLiteral("writer@example.com");
    const QString first = seedAccount();
    const QString second = china() ? backend.addPhoneAccount(secondContact) : backend.addEmailAccount(secondContact);
    backend.addLibrary(first, QStringLiteral("常用词"), { { QStringLiteral("apple"), QStringLiteral("苹果") } });
    backend.addLibrary(second, QStringLiteral("旅行"), { { QStringLiteral("ticket"), QStringLiteral("票") } });
    backend.startNewSessionsWith(QStringLiteral("收集箱"), { { QStringLiteral("banana"), QStringLiteral("香蕉") } });
    completedOnboarding();
    const LogCapture log;
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    AccountModel &account = *AppSurface(*root).account();
    LibraryViewModel &library = *AppSurface(*root).library();
    loader.click(item(QStringLiteral("sidebarRow.library")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("libraryView")); }, 10000));

    // The user's one group, as the backend holds it, chosen on the library screen with its count and
    // its words, and no other word.
    QString group;
    const auto showsTheGroupOf = [&](const QString &uid, const QString &name) {
        const QList<LibraryGroupResponse> groups = library.groups();
        if (groups.size() != 1 || groups.constFirst().name != name)
            return false;
        group = groups.constFirst().id;
        const QList<QJsonObject> words = backend.words(uid, group);
        QQuickItem *chip = item(QStringLiteral("singleGroupChip"));
        if (!chip || !chip->isVisible() || !chip->property("isActive").toBool()
            || chip->property("label").toString() != name || chip->property("count").toInt() != words.size())
            return false;
        QStringList shown = shownWordCards(window->contentItem());
        QStringList expected;
        for (const QJsonObject &word : words)
            expected.append(QString(u"wordCard:" + word.value("id").toString()));
        shown.sort();
        expected.sort();
        return shown == expected;
    };
    ASSERT_TRUE(waitFor([&] { return showsTheGroupOf(account.uid(), QStringLiteral("收集箱")); }, 10000));
    ASSERT_TRUE(waitFor([&] { return backend.openEventStreams() == QStringList { account.uid() }; }, 10000));

    enum class Change { signUp, signIn, signOut };
    struct Step {
        const char *name;
        Change change;
        QString contact;
        QString groupName;
        QString word; // what another installation of the account saves; none for a new session
    };
    QList<Step> steps;
    if (!china()) {
        // The e-mail sign-up keeps the session's account: its uid, its stream and its inbox.
        steps = { { "sign-up", Change::signUp, QStringLiteral("new@example.com"), QStringLiteral("收集箱"),
                      QStringLiteral("compass") },
            { "sign-out of the new account", Change::signOut, {}, QStringLiteral("收集箱"), {} } };
    }
    steps.append({
        { "sign-in", Change::signIn, firstContact, QStringLiteral("常用词"), QStringLiteral("harbor") },
        { "sign-out", Change::signOut, {}, QStringLiteral("收集箱"), {} },
        { "sign-in as another account", Change::signIn, secondContact, QStringLiteral("旅行"),
            QStringLiteral("meadow") },
        { "sign-out again", Change::signOut, {}, QStringLiteral("收集箱"), {} },
        { "sign-in as the first account again", Change::signIn, firstContact, QStringLiteral("常用词"),
            QStringLiteral("lantern") },
    });
    for (const Step &step : std::as_const(steps)) {
        SCOPED_TRACE(step.name);
        const QString before = account.uid();
        if (step.change == Change::signOut) {
            await(account.runSignOut());
            ASSERT_TRUE(waitFor(
                [&] { return account.isAnonymous() && !account.isWorking() && account.uid() != before; }, 10000));
        } else if (step.change == Change::signUp) {
            auto &global = dynamic_cast<AccountViewModel &>(account);
            OTPLoginViewModel signUp(global.otp(), global.auth(), clock);
            signUp.setMode(OTPLoginViewModel::Mode::signup);
            signUp.setEmail(step.contact);
            await(signUp.runSendCode());
            signUp.setCode(QString::fromLatin1(BackendEmulator::code));
            await(signUp.runVerify());
            ASSERT_FALSE(signUp.hasError());
            ASSERT_TRUE(waitFor([&] { return account.isSignedIn(); }, 10000));
            ASSERT_EQ(account.uid(), before);
        } else {
            ASSERT_NO_FATAL_FAILURE(AppWindowHarness::signIn(step.contact));
            ASSERT_EQ(account.uid(), step.contact == firstContact ? first : second);
        }
        const QString uid = account.uid();
        ASSERT_TRUE(waitFor([&] { return backend.openEventStreams() == QStringList { uid }; }, 10000))
            << backend.openEventStreams().join(u", ").toStdString();
        ASSERT_TRUE(waitFor([&] { return showsTheGroupOf(uid, step.groupName); }, 10000));
        capture(QStringLiteral("library-after-%1").arg(QString::fromLatin1(step.name).replace(u' ', u'-')));
        if (step.word.isEmpty())
            continue;

        const int events = log.count(QStringLiteral("received vocab event word.created"));
        AnotherInstallation other(server, china(), step.contact);
        ASSERT_TRUE(other.isSignedIn());
        ASSERT_TRUE(other.saveWord(group, step.word, QStringLiteral("译")));
        ASSERT_TRUE(
            waitFor([&] { return log.count(QStringLiteral("received vocab event word.created")) > events; }, 10000));
        ASSERT_TRUE(waitFor([&] { return showsTheGroupOf(uid, step.groupName); }, 10000));
        capture(
            QStringLiteral("library-saved-elsewhere-after-%1").arg(QString::fromLatin1(step.name).replace(u' ', u'-')));
    }
}

// Each drill in turn stays open while the user changes: signs in (from the session's empty inbox),
// out, up (the global edition keeps the session's account) and in again, and another installation of
// the account saves a word into the inbox. After each change the drill practises the inbox of the
// user of the moment, and each word saved there reaches it; an empty inbox says so and only then.
TEST_P(JourneyTest, ADrillOpenAcrossChangesOfUserPractisesEachUsersInboxAndWhatAnotherDeviceSavesThere)
{
    const QString contact = china() ? journeyPhone : journeyEmail;
    const QString uid = seedAccount();
    backend.addLibrary(uid, QStringLiteral("收集箱"),
        { { QStringLiteral("apple"), QStringLiteral("苹果") }, { QStringLiteral("run"), QStringLiteral("跑") } });
    backend.startNewSessionsWith(QStringLiteral("收集箱"), {});
    completedOnboarding();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    AccountModel &account = *AppSurface(*root).account();

    struct Drill : DrillOnScreen {
        // What the screen says of an inbox without words.
        QString emptyTitle;
        // What another installation saves after the sign-in and after the sign-up (the account keeps
        // the words saved for the drills before).
        QString savedWhenSignedIn;
        QString savedWhenSignedUp;
    };
    const QList<DrillOnScreen> onScreen = drillsOnScreen();
    const QList<Drill> drills {
        { onScreen.at(0), QStringLiteral("收集箱还没有可练的词条"), QStringLiteral("harbor"),
            QStringLiteral("compass") },
        { onScreen.at(1), QStringLiteral("收集箱还没有可练的词条"), QStringLiteral("meadow"),
            QStringLiteral("lantern") },
        { onScreen.at(2), QStringLiteral("收集箱还没有可听的词条"), QStringLiteral("ticket"),
            QStringLiteral("garden") },
    };
    enum class Change { signIn, signOut, signUp };
    struct Step {
        const char *name;
        Change change;
        // What another installation of the account saves into the inbox then, if anything.
        QString saved;
    };
    for (const Drill &drill : drills) {
        SCOPED_TRACE(drill.name);
        const QString drillName = QString::fromLatin1(drill.name);
        QList<Step> steps { { "sign-in from the empty inbox", Change::signIn, drill.savedWhenSignedIn },
            { "sign-out", Change::signOut, {} } };
        if (!china()) {
            steps.append({ "sign-up", Change::signUp, drill.savedWhenSignedUp });
            steps.append({ "sign-out of the new account", Change::signOut, {} });
        }
        steps.append({ "sign-in again", Change::signIn, {} });
        steps.append({ "sign-out again", Change::signOut, {} });

        loader.click(item(QString::fromLatin1(drill.sidebarRow)));
        ASSERT_TRUE(waitFor([&] { return drill.session()->state() == DrillSession::State::empty; }, 10000));
        for (const Step &step : std::as_const(steps)) {
            SCOPED_TRACE(step.name);
            const QString before = account.uid();
            QString signedUp;
            if (step.change == Change::signOut) {
                await(account.runSignOut());
                ASSERT_TRUE(waitFor(
                    [&] { return account.isAnonymous() && !account.isWorking() && account.uid() != before; }, 10000));
            } else if (step.change == Change::signUp) {
                signedUp = QString(u"new-" + drillName + u"@example.com");
                auto &global = dynamic_cast<AccountViewModel &>(account);
                OTPLoginViewModel signUp(global.otp(), global.auth(), clock);
                signUp.setMode(OTPLoginViewModel::Mode::signup);
                signUp.setEmail(signedUp);
                await(signUp.runSendCode());
                signUp.setCode(QString::fromLatin1(BackendEmulator::code));
                await(signUp.runVerify());
                ASSERT_FALSE(signUp.hasError());
                ASSERT_TRUE(waitFor([&] { return account.isSignedIn(); }, 10000));
            } else {
                ASSERT_NO_FATAL_FAILURE(AppWindowHarness::signIn(contact));
            }
            // The inbox of the user of the moment, as the backend holds it, practised (or said empty).
            const auto inboxWords = [&] {
                QStringList words;
                const QList<LibraryGroupResponse> groups = AppSurface(*root).library()->groups();
                if (groups.size() != 1)
                    return QStringList { QStringLiteral("?") };
                for (const QJsonObject &word : backend.words(account.uid(), groups.constFirst().id))
                    words.append(word.value("content").toString());
                return words;
            };
            const auto practisesTheInbox = [&] {
                const QStringList held = inboxWords();
                QStringList shown = drill.words();
                QStringList sorted = held;
                shown.sort();
                sorted.sort();
                const DrillSession *session = drill.session();
                return shown == sorted && session->selectedGroup().name() == QStringLiteral("收集箱")
                    && session->state() == (held.isEmpty() ? DrillSession::State::empty : DrillSession::State::running)
                    && showsText(drill.emptyTitle) == held.isEmpty();
            };
            ASSERT_TRUE(waitFor(practisesTheInbox, 10000))
                << drill.words().join(u", ").toStdString() << " of " << inboxWords().join(u", ").toStdString();
            capture(QStringLiteral("%1-after-%2").arg(drillName, QString::fromLatin1(step.name).replace(u' ', u'-')));
            if (step.saved.isEmpty())
                continue;
            AnotherInstallation other(server, china(), signedUp.isEmpty() ? contact : signedUp);
            ASSERT_TRUE(other.isSignedIn());
            ASSERT_TRUE(other.saveWord(
                AppSurface(*root).library()->groups().constFirst().id, step.saved, QStringLiteral("译")));
            ASSERT_TRUE(waitFor([&] { return drill.words().contains(step.saved) && practisesTheInbox(); }, 10000))
                << drill.words().join(u", ").toStdString();
            capture(QStringLiteral("%1-saved-elsewhere-after-%2")
                        .arg(drillName, QString::fromLatin1(step.name).replace(u' ', u'-')));
        }
    }
}

// A chat word card saved into the session's inbox, then a sign-in with the card still open: the card
// shows unsaved for the account, and its bookmark offers the account's own groups, not the inbox it
// was saved to before, and saves into the one picked.
TEST_P(JourneyTest, AChatWordCardOpenAcrossASignInShowsTheAccountsState)
{
    const QString uid = seedAccount();
    const QString accountGroup
        = backend.addLibrary(uid, QStringLiteral("常用词"), { { QStringLiteral("run"), QStringLiteral("跑") } });
    backend.startNewSessionsWith(QStringLiteral("收集箱"), { { QStringLiteral("banana"), QStringLiteral("香蕉") } });
    completedOnboarding();
    agentEnabled = true;
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    loader.click(item(QStringLiteral("sidebarRow.agent")));
    settle();
    ASSERT_NO_FATAL_FAILURE(askAboutApple());
    ASSERT_NO_FATAL_FAILURE(saveTheAnswersCard());
    const QString inbox = mobileCaptureTargets().constLast();
    capture(QStringLiteral("saved-into-the-inbox"));

    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(waitFor([&] { return !shows(QStringLiteral("savedGroupChip")); }, 10000));
    ASSERT_TRUE(shows(QStringLiteral("saveToggle")));
    ASSERT_TRUE(waitFor([&] { return AppSurface(*root).library()->groups().size() == 1; }, 10000));
    settle();
    capture(QStringLiteral("unsaved-for-the-account"));

    loader.click(item(QStringLiteral("saveToggle")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("groupRow_0")); }, 10000));
    settle();
    EXPECT_FALSE(item(QStringLiteral("groupRow_1")));
    EXPECT_TRUE(showsText(QStringLiteral("常用词")));
    EXPECT_FALSE(showsText(QStringLiteral("收集箱")));
    EXPECT_EQ(mobileCaptureTargets().constLast(), inbox);
    capture(QStringLiteral("the-accounts-groups-offered"));
    loader.click(item(QStringLiteral("groupRow_0")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("savedGroupChip")); }, 10000));
    EXPECT_EQ(mobileCaptureTargets().constLast(), accountGroup);
    EXPECT_EQ(backend.words(uid, accountGroup).constLast().value("content").toString(), QStringLiteral("apple"));
    EXPECT_TRUE(showsText(QStringLiteral("常用词")));
}

// A chat word card saved into one group, then moved by a pick on its group chip into the group the
// library screen and both running drills show: the server adds the word it already held to that group,
// and the library's count and list and each drill's items follow, the word card naming the group.
TEST_P(JourneyTest, AChatWordCardsGroupPickReachesTheLibraryAndBothRunningDrills)
{
    const QString uid = seedAccount();
    const QString work = backend.addLibrary(uid, QStringLiteral("工作"),
        { { QStringLiteral("run"), QStringLiteral("跑") }, { QStringLiteral("desk"), QStringLiteral("书桌") },
            { QStringLiteral("memo"), QStringLiteral("备忘录") } });
    backend.addLibrary(uid, QStringLiteral("生活"), { { QStringLiteral("tea"), QStringLiteral("茶") } });
    completedOnboarding();
    agentEnabled = true;
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    ASSERT_NO_FATAL_FAILURE(signIn());
    LibraryViewModel &library = *AppSurface(*root).library();
    ASSERT_TRUE(waitFor([&] { return library.groups().size() == 2; }, 10000));

    // Both drills practise 工作, and the library screen shows it.
    const auto practisedWords = [](const QList<PracticeItem> &items) {
        QStringList words;
        for (const PracticeItem &item : items)
            words.append(item.target);
        words.sort();
        return words;
    };
    const QStringList before { "desk", "memo", "run" };
    for (const char *row : { "sidebarRow.practice.typing", "sidebarRow.practice.spelling" }) {
        loader.click(item(QString::fromLatin1(row)));
        settle();
    }
    PracticeViewModel &typing = *AppSurface(*root).typing();
    SpellingViewModel &spelling = *AppSurface(*root).spelling();
    typing.session()->select(work);
    spelling.session()->select(work);
    ASSERT_TRUE(waitFor([&] { return practisedWords(typing.items()) == before; }, 10000));
    ASSERT_TRUE(waitFor([&] { return practisedWords(spelling.items()) == before; }, 10000));
    loader.click(item(QStringLiteral("sidebarRow.library")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("libraryView")); }, 10000));
    library.selectGroup(work);
    ASSERT_TRUE(waitFor([&] { return shownWordCards(window->contentItem()).size() == 3; }, 10000));

    loader.click(item(QStringLiteral("sidebarRow.agent")));
    settle();
    ASSERT_NO_FATAL_FAILURE(askAboutApple());
    loader.clickText(item(QStringLiteral("answerText_0")), QStringLiteral("apple 是"));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("saveToggle")); }, 10000));
    settle();
    const auto pick = [&](const QString &name) {
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("groupRow_1")); }, 10000));
        settle();
        for (const char *row : { "groupRow_0", "groupRow_1" }) {
            QQuickItem *found = item(QString::fromLatin1(row));
            if (found->property("modelData").toMap().value(QStringLiteral("name")).toString() == name) {
                loader.click(found);
                return;
            }
        }
        FAIL() << "no row " << name.toStdString();
    };
    loader.click(item(QStringLiteral("saveToggle")));
    ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("生活")));
    ASSERT_TRUE(waitFor([&] { return mobileCaptureTargets().size() == 1; }, 10000));
    ASSERT_NE(mobileCaptureTargets().constFirst(), work);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("savedGroupChip")); }, 10000));
    settle();
    loader.click(item(QStringLiteral("savedGroupChip")));
    ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("工作")));
    ASSERT_TRUE(waitFor([&] { return backend.words(uid, work).size() == 4; }, 10000));

    const QStringList after { "apple", "desk", "memo", "run" };
    const auto workCount = [&] {
        const std::optional<LibraryGroupResponse> group = library.store()->group(work);
        return group && group->count ? group->count->favoriteWords.value_or(-1) : -1;
    };
    EXPECT_TRUE(waitFor([&] { return workCount() == 4; }, 10000)) << workCount();
    EXPECT_TRUE(waitFor([&] { return library.currentWords().size() == 4; }, 10000));
    EXPECT_TRUE(waitFor([&] { return practisedWords(typing.items()) == after; }, 10000))
        << practisedWords(typing.items()).join(u", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return practisedWords(spelling.items()) == after; }, 10000))
        << practisedWords(spelling.items()).join(u", ").toStdString();
    EXPECT_TRUE(showsText(QStringLiteral("工作")));
    capture(QStringLiteral("chat-card-moved"));

    // The library screen shows the group's four words under a chip that counts them.
    loader.click(item(QStringLiteral("sidebarRow.library")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("libraryView")); }, 10000));
    EXPECT_TRUE(waitFor([&] { return shownWordCards(window->contentItem()).size() == 4; }, 10000));
    QQuickItem *chip = item(QStringLiteral("dropdownGroupChip"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->property("label").toString(), QStringLiteral("工作"));
    EXPECT_EQ(chip->property("count").toInt(), 4);
    capture(QStringLiteral("library-after-chat-pick"));
}

// A word saved on the translate screen, then translated again after each visit to the library: each
// new turn says the word is in the library, with a filled bookmark, and keeps saying so when the
// screen's next showing reloads the timeline from the server; the library keeps the word once.
TEST_P(JourneyTest, AWordTranslatedAgainAfterAVisitToTheLibraryShowsItIsThere)
{
    backend.startNewSessionsWith(QStringLiteral("收集箱"), { { QStringLiteral("banana"), QStringLiteral("香蕉") } });
    completedOnboarding();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    const QString uid = AppSurface(*root).account()->uid();
    CaptureViewModel &capture = *AppSurface(*root).capture();
    const auto translate = [&](int cardsAfter) { JourneyTest::translate(QStringLiteral("apple"), cardsAfter); };
    ASSERT_NO_FATAL_FAILURE(translate(1));
    loader.click(item(QStringLiteral("saveToggle")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("savedGroupChip")); }, 10000));
    ASSERT_TRUE(capture.timeline().items().constFirst().savedGroupID);
    const QString group = *capture.timeline().items().constFirst().savedGroupID;
    const auto apples = [&] {
        const QList<QJsonObject> words = backend.words(uid, group);
        return std::count_if(words.cbegin(), words.cend(),
            [](const QJsonObject &word) { return word.value("content").toString() == QStringLiteral("apple"); });
    };
    ASSERT_TRUE(waitFor([&] { return apples() == 1; }, 10000));

    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        loader.click(item(QStringLiteral("sidebarRow.library")));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("libraryView")); }, 10000));
        ASSERT_TRUE(waitFor([&] { return showsText(QStringLiteral("apple")); }, 10000));
        settle();
        // Back on the translate screen, once the reload its showing began has come.
        loader.click(item(QStringLiteral("sidebarRow.capture")));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("captureInput")); }, 10000));
        await(capture.timeline().restore(CaptureTimeline::restoreLimit));
        ASSERT_NO_FATAL_FAILURE(translate(1 + visit));

        // The first turn is the saved one; each later one says where the word is.
        QStringList shownTurns;
        for (const CaptureTimelineItem &turn : capture.timeline().items()) {
            shownTurns.append(turn.isSaved() ? QStringLiteral("saved")
                                             : turn.alreadyInLibraryGroupName.value_or(QStringLiteral("not kept")));
        }
        EXPECT_EQ(shownTurns.join(u", ").toStdString(),
            (QStringList(QStringLiteral("saved")) << QStringList(visit, QStringLiteral("收集箱")))
                .join(u", ")
                .toStdString());
        // Each unsaved card on screen shows the tag with a filled bookmark.
        int unsavedRows = 0;
        for (QQuickItem *row : visibleBelow(window->contentItem(), QStringLiteral("turnMetaRow"))) {
            if (row->property("isSaved").toBool())
                continue;
            ++unsavedRows;
            EXPECT_TRUE(row->property("alreadyInLibrary").toBool());
        }
        EXPECT_GE(unsavedRows, 1);
        this->capture(QStringLiteral("translated-again-%1").arg(visit));
    }
    EXPECT_EQ(apples(), 1);
}

// Words the library holds, translated with 自动保存 off: their turns say 已在词库 with a filled
// bookmark, and say it again after each restart (the server's record of a turn does not hold it).
// Deleted on another device while the application is closed, the word's turn says it no longer at
// the next start.
TEST_P(JourneyTest, TurnsOfWordsInTheLibrarySayItAfterEachRestartUntilTheWordLeavesIt)
{
    const QPair<QString, QString> account = signedInWithAnInbox();
    ASSERT_FALSE(HasFatalFailure());
    const QString &uid = account.first;
    const QString &inbox = account.second;
    int cards = 0;
    for (const QString &word :
        { QStringLiteral("banana"), QStringLiteral("cherry"), QStringLiteral("apple"), QStringLiteral("banana") })
        ASSERT_NO_FATAL_FAILURE(translate(word, ++cards));
    const QStringList tagged { QStringLiteral("apple·-"), QStringLiteral("banana·已在词库"),
        QStringLiteral("banana·已在词库"), QStringLiteral("cherry·已在词库") };
    ASSERT_EQ(libraryTags(), tagged);
    expectCardsShowTheTags();

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        ASSERT_TRUE(waitFor([&] { return cachedLibraryTags() == 3; }, 10000)) << cachedLibraryTags();
        ASSERT_NO_FATAL_FAILURE(relaunch(uid));
        ASSERT_TRUE(waitFor([&] { return libraryTags() == tagged; }, 10000)) << libraryTags().join(u", ").toStdString();
        settle();
        expectCardsShowTheTags();
        capture(QStringLiteral("tagged-after-restart-%1").arg(restart));
    }

    ASSERT_TRUE(waitFor([&] { return cachedLibraryTags() == 3; }, 10000)) << cachedLibraryTags();
    quitRoot(window);
    window = nullptr;
    AnotherInstallation other = theSameAccountElsewhere();
    ASSERT_TRUE(other.deleteWord(inbox, wordID(uid, inbox, QStringLiteral("cherry"))));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForTheAccount(uid, 0));
    const QStringList cherryGone { QStringLiteral("apple·-"), QStringLiteral("banana·已在词库"),
        QStringLiteral("banana·已在词库"), QStringLiteral("cherry·-") };
    ASSERT_TRUE(waitFor([&] { return libraryTags() == cherryGone; }, 10000)) << libraryTags().join(u", ").toStdString();
    settle();
    expectCardsShowTheTags();
    capture(QStringLiteral("deleted-while-closed"));
}

// A word the library holds leaves it by every road while its turn is on screen, and the turn stops
// saying 已在词库 each time: deleted in the library, and deleted on another device (the live event).
// Saved again on another device, the turn says it again.
TEST_P(JourneyTest, ATurnStopsSayingItsWordIsInTheLibraryWhenTheWordLeavesItByAnyRoad)
{
    const QPair<QString, QString> account = signedInWithAnInbox();
    ASSERT_FALSE(HasFatalFailure());
    const QString &uid = account.first;
    const QString &inbox = account.second;
    ASSERT_NO_FATAL_FAILURE(translate(QStringLiteral("banana"), 1));
    ASSERT_NO_FATAL_FAILURE(translate(QStringLiteral("cherry"), 2));
    const QStringList tagged { QStringLiteral("banana·已在词库"), QStringLiteral("cherry·已在词库") };
    const QStringList bananaGone { QStringLiteral("banana·-"), QStringLiteral("cherry·已在词库") };
    ASSERT_EQ(libraryTags(), tagged);
    LibraryViewModel &library = *AppSurface(*root).library();
    AnotherInstallation other = theSameAccountElsewhere();
    ASSERT_TRUE(other.isSignedIn());
    const auto waitForTags = [&](const QStringList &expected) {
        ASSERT_TRUE(waitFor([&] { return libraryTags() == expected; }, 10000))
            << libraryTags().join(u", ").toStdString();
        settle();
        EXPECT_EQ(shownLibraryTags(), expected);
    };

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Deleted in the library, as its confirmation does it.
        const QString banana = wordID(uid, inbox, QStringLiteral("banana"));
        ASSERT_FALSE(banana.isEmpty());
        await(library.loadWords(inbox, false));
        const QList<LibraryWordResponse> held = library.store()->wordsByGroup().value(inbox);
        const auto word = std::find_if(
            held.cbegin(), held.cend(), [&](const LibraryWordResponse &saved) { return saved.id == banana; });
        ASSERT_NE(word, held.cend());
        await(library.deleteWord(*word, inbox));
        ASSERT_NO_FATAL_FAILURE(waitForTags(bananaGone));
        if (round == 1)
            capture(QStringLiteral("deleted-in-the-library"));

        ASSERT_TRUE(other.saveWord(inbox, QStringLiteral("banana"), QStringLiteral("香蕉")));
        ASSERT_NO_FATAL_FAILURE(waitForTags(tagged));

        // Deleted on another device.
        ASSERT_TRUE(other.deleteWord(inbox, wordID(uid, inbox, QStringLiteral("banana"))));
        ASSERT_NO_FATAL_FAILURE(waitForTags(bananaGone));
        if (round == 1)
            capture(QStringLiteral("deleted-elsewhere"));

        ASSERT_TRUE(other.saveWord(inbox, QStringLiteral("banana"), QStringLiteral("香蕉")));
        ASSERT_NO_FATAL_FAILURE(waitForTags(tagged));
    }
}

// A word the library holds, translated with 自动保存 off: its turn says 已在词库 of the group the
// translation named, and keeps saying it through renames of that group in the library and on another
// device, naming the group as it is now; a group given the old name meanwhile takes nothing. Three
// rounds.
TEST_P(JourneyTest, ATurnsLibraryTagFollowsItsGroupThroughRenamesInTheLibraryAndOnAnotherDevice)
{
    const QPair<QString, QString> account = signedInWithAnInbox();
    ASSERT_FALSE(HasFatalFailure());
    const QString &inbox = account.second;
    ASSERT_NO_FATAL_FAILURE(translate(QStringLiteral("banana"), 1));
    const QStringList tagged { QStringLiteral("banana·已在词库") };
    ASSERT_EQ(libraryTags(), tagged);
    CaptureViewModel &capture = *AppSurface(*root).capture();
    const auto taggedGroup = [&capture] {
        return capture.timeline().items().constFirst().alreadyInLibraryGroupName.value_or(QStringLiteral("-"));
    };
    EXPECT_EQ(taggedGroup(), QStringLiteral("收集箱"));
    LibraryViewModel &library = *AppSurface(*root).library();
    AnotherInstallation other = theSameAccountElsewhere();
    ASSERT_TRUE(other.isSignedIn());
    const auto waitForTheTagOf = [&](const QString &group) {
        ASSERT_TRUE(waitFor([&] { return taggedGroup() == group; }, 10000)) << taggedGroup().toStdString();
        settle();
        EXPECT_EQ(libraryTags(), tagged);
        EXPECT_EQ(shownLibraryTags(), tagged);
    };

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Renamed in the library, as its rename field does it.
        const QList<LibraryGroupResponse> groups = library.store()->groups();
        const auto held = std::find_if(
            groups.cbegin(), groups.cend(), [&](const LibraryGroupResponse &group) { return group.id == inbox; });
        ASSERT_NE(held, groups.cend());
        const QString here = QStringLiteral("生词 %1").arg(round);
        await(library.mutations()->renameGroup(*held, here));
        ASSERT_NO_FATAL_FAILURE(waitForTheTagOf(here));
        if (round == 1)
            this->capture(QStringLiteral("renamed-in-the-library"));

        // Renamed on another device (the live event), and a new group there takes the old name.
        const QString there = QStringLiteral("别处 %1").arg(round);
        ASSERT_TRUE(other.renameGroup(inbox, there));
        ASSERT_NO_FATAL_FAILURE(waitForTheTagOf(there));
        ASSERT_TRUE(backend.addLibrary(account.first, here, {}).size() > 0);
        ASSERT_TRUE(other.renameGroup(inbox, there + QStringLiteral("·")));
        ASSERT_NO_FATAL_FAILURE(waitForTheTagOf(there + QStringLiteral("·")));
    }
}

// Turns cached by a build that kept nothing of what their translation said of the library: at the
// next start the turns of words the library holds say 已在词库 of the group that holds them, found in
// the library, and the others nothing; the store file then keeps what was found. Three starts in a
// row, each over rows rewritten so.
TEST_P(JourneyTest, TurnsCachedWithoutTheirLibraryGroupFindItInTheLibraryAtTheNextStart)
{
    const QPair<QString, QString> account = signedInWithAnInbox();
    ASSERT_FALSE(HasFatalFailure());
    const QString &uid = account.first;
    int cards = 0;
    for (const QString &word : { QStringLiteral("banana"), QStringLiteral("cherry"), QStringLiteral("apple") })
        ASSERT_NO_FATAL_FAILURE(translate(word, ++cards));
    const QStringList tagged { QStringLiteral("apple·-"), QStringLiteral("banana·已在词库"),
        QStringLiteral("cherry·已在词库") };
    ASSERT_EQ(libraryTags(), tagged);

    for (int restart = 1; restart <= 3; ++restart) {
        SCOPED_TRACE(restart);
        ASSERT_TRUE(waitFor([&] { return cachedLibraryTags() == 2; }, 10000)) << cachedLibraryTags();
        ASSERT_NO_FATAL_FAILURE(relaunch(uid, [this] {
            forgetCachedLibraryTags();
            ASSERT_EQ(cachedLibraryTags(), 0);
        }));
        ASSERT_TRUE(waitFor([&] { return libraryTags() == tagged; }, 10000)) << libraryTags().join(u", ").toStdString();
        settle();
        expectCardsShowTheTags();
        for (const CaptureTimelineItem &turn : AppSurface(*root).capture()->timeline().items()) {
            if (turn.alreadyInLibraryGroupName) {
                EXPECT_EQ(*turn.alreadyInLibraryGroupName, QStringLiteral("收集箱"));
            }
        }
        capture(QStringLiteral("found-in-the-library-%1").arg(restart));
    }
}

// A chat card saved through its chip into a group, which so becomes the group saves go to, then that
// group deleted: in the library, on another device, and in the library before a restart. The next
// press of a card's bookmark saves into 收集箱, a save that failed and its retry too: nothing sent
// after the deletion names the deleted group.
TEST_P(JourneyTest, AChatCardsBookmarkSavesIntoTheInboxOnceTheGroupUsedLastIsDeleted)
{
    agentEnabled = true;
    const QPair<QString, QString> account = signedInWithAnInbox();
    ASSERT_FALSE(HasFatalFailure());
    const QString &uid = account.first;
    const QString &inbox = account.second;
    AnotherInstallation other = theSameAccountElsewhere();
    ASSERT_TRUE(other.isSignedIn());
    const QString apple = QStringLiteral("apple");
    // The card of apple on the tutor's screen (asked for when no answer shows).
    const auto openTheCard = [&] {
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.agent"), AppSidebar::agent));
        if (!shows(QStringLiteral("answerText_0"))) {
            ASSERT_NO_FATAL_FAILURE(askAboutApple());
        }
        if (!shows(QStringLiteral("saveToggle"))) {
            loader.clickText(item(QStringLiteral("answerText_0")), QStringLiteral("apple 是"));
            ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("saveToggle")); }, 10000));
        }
        settle();
    };
    const auto saveFailed = [&] {
        QQuickItem *row = item(QStringLiteral("cardSaveControl"));
        return row && !row->property("saveFailureTip").toString().isEmpty();
    };
    struct Round {
        const char *name;
        Road road;
        bool restart;
    };
    const Round rounds[] = { { "deleted in the library", Road::library, false },
        { "deleted on another device", Road::anotherDevice, false },
        { "deleted in the library before a restart", Road::library, true } };
    int number = 0;
    for (const Round &round : rounds) {
        SCOPED_TRACE(round.name);
        ++number;
        // apple in no group yet: the save of the round before is undone on another device, and the
        // card, saved into 收集箱 by that round, follows: its chip goes before the chip is picked from.
        const QString saved = wordID(uid, inbox, apple);
        if (!saved.isEmpty()) {
            ASSERT_TRUE(other.deleteWord(inbox, saved));
        }
        // No group used yet: the unsaved card's bookmark offers the groups (with one used, it saves
        // there at once).
        defaults.removeValue(LexoSettingsKeys::captureLastUsedGroupID);
        LibraryViewModel &library = *AppSurface(*root).library();
        const QString name = QStringLiteral("工作 %1").arg(number);
        const LibraryGroupResponse group = await(library.createGroup(name));
        ASSERT_NO_FATAL_FAILURE(openTheCard());
        if (!saved.isEmpty()) {
            ASSERT_TRUE(waitFor([&] { return !shows(QStringLiteral("savedGroupChip")); }, 10000))
                << "the card still says apple is in 收集箱";
            settle();
        }

        ASSERT_NO_FATAL_FAILURE(pickOnTheCard(group.id));
        ASSERT_TRUE(waitFor([&] { return backend.words(uid, group.id).size() == 1; }, 10000));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("savedGroupChip")) && showsText(name); }, 10000));
        ASSERT_EQ(defaults.string(LexoSettingsKeys::captureLastUsedGroupID), group.id);

        ASSERT_NO_FATAL_FAILURE(deleteGroup(group.id, round.road, other));
        const qsizetype sent = mobileCaptureTargets().size();
        if (round.restart) {
            ASSERT_NO_FATAL_FAILURE(relaunch(uid));
            ASSERT_EQ(defaults.string(LexoSettingsKeys::captureLastUsedGroupID), group.id);
        }
        ASSERT_NO_FATAL_FAILURE(openTheCard());
        ASSERT_TRUE(waitFor([&] { return !shows(QStringLiteral("savedGroupChip")); }, 10000));
        capture(QStringLiteral("group-used-last-%1").arg(QString::fromLatin1(round.name).replace(u' ', u'-')));

        // A save the server refuses, then its retry from the same bookmark.
        backend.failNext("/api/vocabulary/mobile-capture", 400);
        loader.click(item(QStringLiteral("saveToggle")));
        ASSERT_TRUE(waitFor([&] { return mobileCaptureTargets().size() == sent + 1 && saveFailed(); }, 10000));
        settle();
        loader.click(item(QStringLiteral("saveToggle")));
        ASSERT_TRUE(waitFor(
            [&] { return shows(QStringLiteral("savedGroupChip")) && showsText(QStringLiteral("收集箱")); }, 10000));
        EXPECT_EQ(mobileCaptureTargets().mid(sent), (QStringList { inbox, inbox }));
        EXPECT_FALSE(wordID(uid, inbox, apple).isEmpty());
        EXPECT_EQ(defaults.string(LexoSettingsKeys::captureLastUsedGroupID), inbox);
        capture(QStringLiteral("saved-into-the-inbox-%1").arg(number));
    }
}

// A word the library holds, translated with 自动保存 off, then deleted and saved into another group:
// moved by another device into a group of the user's, saved into 收集箱 by another device after its
// deletion in the library, and moved while the application is closed. Its turn keeps saying 已在词库,
// naming the group that holds the word now, also after the restart. Twice.
TEST_P(JourneyTest, ATurnSaysItsWordIsInTheLibraryWhicheverGroupItIsSavedIntoAfterADeletion)
{
    const QPair<QString, QString> account = signedInWithAnInbox();
    ASSERT_FALSE(HasFatalFailure());
    const QString &uid = account.first;
    const QString &inbox = account.second;
    const QString banana = QStringLiteral("banana");
    const QString workName = QStringLiteral("工作");
    const QString work = await(AppSurface(*root).library()->createGroup(workName)).id;
    ASSERT_FALSE(work.isEmpty());
    ASSERT_NO_FATAL_FAILURE(translate(banana, 1));
    ASSERT_NO_FATAL_FAILURE(translate(QStringLiteral("cherry"), 2));
    const QStringList tagged { QStringLiteral("banana·已在词库"), QStringLiteral("cherry·已在词库") };
    ASSERT_EQ(libraryTags(), tagged);
    AnotherInstallation other = theSameAccountElsewhere();
    ASSERT_TRUE(other.isSignedIn());
    const auto bananaTag = [&] {
        for (const CaptureTimelineItem &turn : AppSurface(*root).capture()->timeline().items()) {
            if (turn.word == banana)
                return turn.alreadyInLibraryGroupName.value_or(QStringLiteral("-"));
        }
        return QStringLiteral("(no turn)");
    };
    ASSERT_EQ(bananaTag(), QStringLiteral("收集箱"));
    // Takes banana out of `from` and saves it into `to`.
    const auto move = [&](const QString &from, const QString &to, bool inTheLibrary) {
        if (inTheLibrary) {
            ASSERT_NO_FATAL_FAILURE(deleteInTheLibrary(uid, from, banana));
        } else {
            const QString held = wordID(uid, from, banana);
            ASSERT_FALSE(held.isEmpty());
            ASSERT_TRUE(other.deleteWord(from, held));
        }
        ASSERT_TRUE(other.saveWord(to, banana, QStringLiteral("香蕉")));
    };
    const auto waitForTheTagOf = [&](const QString &group) {
        ASSERT_TRUE(waitFor([&] { return bananaTag() == group; }, 10000)) << bananaTag().toStdString();
        settle();
        EXPECT_EQ(libraryTags(), tagged);
        EXPECT_EQ(shownLibraryTags(), tagged);
    };

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(move(inbox, work, false));
        ASSERT_NO_FATAL_FAILURE(waitForTheTagOf(workName));
        if (round == 1)
            capture(QStringLiteral("moved-by-another-device"));

        ASSERT_NO_FATAL_FAILURE(move(work, inbox, true));
        ASSERT_NO_FATAL_FAILURE(waitForTheTagOf(QStringLiteral("收集箱")));
        if (round == 1)
            capture(QStringLiteral("deleted-here-saved-into-the-inbox"));

        ASSERT_TRUE(waitFor([&] { return cachedLibraryTags() == 2; }, 10000)) << cachedLibraryTags();
        ASSERT_NO_FATAL_FAILURE(relaunch(uid, [&] { ASSERT_NO_FATAL_FAILURE(move(inbox, work, false)); }));
        ASSERT_NO_FATAL_FAILURE(waitForTheTagOf(workName));
        ASSERT_NO_FATAL_FAILURE(move(work, inbox, false));
        ASSERT_NO_FATAL_FAILURE(waitForTheTagOf(QStringLiteral("收集箱")));
        if (round == 1)
            capture(QStringLiteral("moved-after-a-restart"));
    }
}

// A chat card saved into a group of the user's, the word then also saved into 收集箱 on another
// device, and the group deleted: in the library, then on another device. The card shows the word
// saved, its chip naming 收集箱, the group that holds it now.
TEST_P(JourneyTest, AChatCardWhoseGroupIsDeletedShowsTheGroupThatStillHoldsItsWord)
{
    agentEnabled = true;
    const QPair<QString, QString> account = signedInWithAnInbox();
    ASSERT_FALSE(HasFatalFailure());
    const QString &uid = account.first;
    const QString &inbox = account.second;
    AnotherInstallation other = theSameAccountElsewhere();
    ASSERT_TRUE(other.isSignedIn());
    defaults.removeValue(LexoSettingsKeys::captureLastUsedGroupID);
    ASSERT_NO_FATAL_FAILURE(openTheAppleCard());
    const std::pair<const char *, Road> rounds[]
        = { { "deleted in the library", Road::library }, { "deleted on another device", Road::anotherDevice } };
    int number = 0;
    for (const auto &[name, road] : rounds) {
        SCOPED_TRACE(name);
        ++number;
        LibraryViewModel &library = *AppSurface(*root).library();
        const LibraryGroupResponse group = await(library.createGroup(QStringLiteral("工作 %1").arg(number)));
        ASSERT_NO_FATAL_FAILURE(pickOnTheCard(group.id));
        ASSERT_TRUE(waitFor([&] { return cardChipLabel() == group.name; }, 10000)) << cardChipLabel().toStdString();
        ASSERT_FALSE(wordID(uid, group.id, QStringLiteral("apple")).isEmpty());
        ASSERT_TRUE(other.saveWord(inbox, QStringLiteral("apple"), QStringLiteral("苹果")));

        ASSERT_NO_FATAL_FAILURE(deleteGroup(group.id, road, other));
        ASSERT_TRUE(waitFor([&] { return cardChipLabel() == QStringLiteral("收集箱"); }, 10000))
            << cardChipLabel().toStdString();
        settle();
        EXPECT_EQ(cardChipLabel(), QStringLiteral("收集箱"));
        capture(QStringLiteral("chat-card-group-deleted-%1").arg(number));
    }
}

// A direct sign-in from one account to another while a drill practises the first one's group and a
// fetch of its groups, made with its session, is held at the backend and answered only once the other
// account is in. From the moment the session's user is the new account, neither the library nor the
// drill shows anything of the old one, before or after the old answer comes; the library holds the
// new account's group and the drill practises its words. Three rounds, each with another drill on
// screen, from A to B, back to A, and to B again.
TEST_P(JourneyTest, ASignInOverAnotherAccountShowsNothingOfTheOldOneAndItsLateAnswerLandsNowhere)
{
    const QString contactA = china() ? journeyPhone : journeyEmail;
    const QString contactB = china() ? QStringLiteral("13900139000") : QStringLiteral("second@example.com");
    const QString uidA = china() ? backend.addPhoneAccount(contactA) : backend.addEmailAccount(contactA);
    const QString uidB = china() ? backend.addPhoneAccount(contactB) : backend.addEmailAccount(contactB);
    struct Account {
        QString contact;
        QString groupID;
        QString word;
    };
    const QMap<QString, Account> accounts {
        { uidA,
            { contactA,
                backend.addLibrary(
                    uidA, QStringLiteral("甲的词"), { { QStringLiteral("apple"), QStringLiteral("苹果") } }),
                QStringLiteral("apple") } },
        { uidB,
            { contactB,
                backend.addLibrary(
                    uidB, QStringLiteral("乙的词"), { { QStringLiteral("pear"), QStringLiteral("梨") } }),
                QStringLiteral("pear") } },
    };
    // The next groups fetch made with the session of `account` is held, its answer kept for the test
    // to send when it says. Shared with the server's thread, which may still ask the handler after
    // this test's body ended.
    struct Holding {
        QMutex mutex;
        QString account;
        std::optional<QByteArray> answer;
        // The held stream's place among the server's held streams (the live streams are held too).
        int stream = -1;
    };
    const auto holding = std::make_shared<Holding>();
    server.setHandler([this, holding](const LoopbackServer::Request &request) {
        LoopbackServer::Response answer = backend.answer(request);
        QMutexLocker lock(&holding->mutex);
        if (request.method != "GET" || request.path != "/api/vocabulary/favorites/groups" || holding->answer
            || holding->account.isEmpty() || backend.accountOf(request) != holding->account)
            return answer;
        QByteArray body;
        for (const LoopbackServer::Chunk &chunk : answer.chunks)
            body += chunk.bytes;
        holding->answer = body;
        // The server opens the stream of this answer next, on this thread.
        holding->stream = server.heldStreamCount();
        LoopbackServer::Response held;
        held.header("Content-Type", "application/json");
        held.framing = LoopbackServer::Framing::Chunked;
        held.hold = true;
        return held;
    });
    const auto answerPlainly = qScopeGuard([this] {
        server.setHandler([this](const LoopbackServer::Request &request) { return backend.answer(request); });
    });
    completedOnboarding();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    AccountModel &account = *AppSurface(*root).account();
    LibraryViewModel &library = *AppSurface(*root).library();

    const QList<DrillOnScreen> drills = drillsOnScreen();
    QString from = uidA;
    QString to = uidB;
    const DrillOnScreen *onScreen = nullptr;
    // Whatever of the old account shows once the session's user is the new one, as each change of
    // the account, the library or the drill on screen tells it.
    QStringList shownOfOld;
    const auto look = [&] {
        if (account.uid() != to)
            return;
        for (const LibraryGroupResponse &group : library.groups()) {
            if (group.id == accounts.value(from).groupID)
                shownOfOld.append(QStringLiteral("library: ") + group.name);
        }
        if (!onScreen || !AppSurface(*root).practice())
            return;
        if (onScreen->words().contains(accounts.value(from).word))
            shownOfOld.append(QString::fromLatin1(onScreen->name) + QStringLiteral(": ") + accounts.value(from).word);
        if (onScreen->session()->selectedGroup().id() == accounts.value(from).groupID)
            shownOfOld.append(QString::fromLatin1(onScreen->name) + QStringLiteral(": the old group"));
    };
    QObject watcher;
    QObject::connect(&library, &LibraryGroupsProviding::groupsChanged, &watcher, look);
    QObject::connect(&account, &AccountModel::stateChanged, &watcher, look);
    ASSERT_NO_FATAL_FAILURE(AppWindowHarness::signIn(contactA));
    const auto holdsOnly = [&](const QString &uid) {
        const QList<LibraryGroupResponse> groups = library.groups();
        return groups.size() == 1 && groups.constFirst().id == accounts.value(uid).groupID;
    };
    ASSERT_TRUE(waitFor([&] { return account.uid() == uidA && holdsOnly(uidA); }, 10000));

    for (int round = 1; round <= 3; ++round) {
        const DrillOnScreen &drill = drills.at(round - 1);
        SCOPED_TRACE(drill.name);
        from = round % 2 == 1 ? uidA : uidB;
        to = round % 2 == 1 ? uidB : uidA;
        const auto practises = [&](const QString &uid) {
            const DrillSession *session = drill.session();
            return drill.words() == QStringList { accounts.value(uid).word }
            && session->selectedGroup().id() == accounts.value(uid).groupID
                && session->state() == DrillSession::State::running;
        };
        loader.click(item(QString::fromLatin1(drill.sidebarRow)));
        ASSERT_TRUE(waitFor([&] { return AppSurface(*root).practice() && practises(from); }, 10000))
            << drill.words().join(u", ").toStdString();
        onScreen = &drill;
        QObject drillWatcher;
        QObject::connect(drill.session(), &DrillSession::stateChanged, &drillWatcher, look);
        QObject::connect(drill.session(), &DrillSession::selectedGroupChanged, &drillWatcher, look);
        if (round == 3) {
            QObject::connect(AppSurface(*root).listening(), &ListeningViewModel::wordsChanged, &drillWatcher, look);
        } else if (round == 2) {
            QObject::connect(AppSurface(*root).spelling(), &SpellingViewModel::itemsChanged, &drillWatcher, look);
        } else {
            QObject::connect(AppSurface(*root).typing(), &PracticeViewModel::itemsChanged, &drillWatcher, look);
        }

        {
            QMutexLocker lock(&holding->mutex);
            holding->account = from;
            holding->answer.reset();
        }
        (void)library.refreshGroups();
        ASSERT_TRUE(waitFor(
            [&] {
                QMutexLocker lock(&holding->mutex);
                return holding->answer.has_value();
            },
            10000));
        int held = -1;
        {
            QMutexLocker lock(&holding->mutex);
            held = holding->stream;
        }
        ASSERT_TRUE(waitFor([&] { return server.heldStreamsOpen().value(held); }, 10000));
        // Should the round stop early, the held answer still ends, so that nothing waits for it.
        const auto endHeld = qScopeGuard([&] {
            if (server.heldStreamsOpen().value(held))
                server.drop(held);
        });

        ASSERT_NO_FATAL_FAILURE(AppWindowHarness::signIn(accounts.value(to).contact));
        const bool libraryFollowed = waitFor([&] { return account.uid() == to && holdsOnly(to); }, 10000);
        EXPECT_EQ(shownOfOld, QStringList()) << shownOfOld.join(u"; ").toStdString();
        ASSERT_TRUE(libraryFollowed) << library.groups().size() << " groups";
        ASSERT_TRUE(waitFor([&] { return practises(to); }, 10000)) << drill.words().join(u", ").toStdString();

        // The old account's answer comes now, and lands nowhere.
        QByteArray body;
        {
            QMutexLocker lock(&holding->mutex);
            body = *holding->answer;
            holding->account.clear();
        }
        server.write(body, held);
        server.finish(held);
        ASSERT_TRUE(waitFor([&] { return !server.heldStreamsOpen().value(held); }, 10000));
        settle();
        EXPECT_TRUE(holdsOnly(to)) << library.groups().size();
        EXPECT_TRUE(practises(to)) << drill.words().join(u", ").toStdString();
        EXPECT_EQ(shownOfOld, QStringList()) << shownOfOld.join(u"; ").toStdString();
        capture(QStringLiteral("signed-in-over-another-account-%1").arg(QString::fromLatin1(drill.name)));
        onScreen = nullptr;
    }
}

// A chat card saved into 收集箱 follows its word through the library, whichever road changes it:
// taken out in the library, saved into another group on another device, taken out there, and saved
// back into 收集箱 there. Its chip names the group that holds the word now, and goes while no group
// does. Three rounds.
TEST_P(JourneyTest, AChatCardFollowsItsWordThroughTheLibraryAndAnotherDevice)
{
    agentEnabled = true;
    const QPair<QString, QString> account = signedInWithAnInbox();
    ASSERT_FALSE(HasFatalFailure());
    const QString &uid = account.first;
    const QString &inbox = account.second;
    AnotherInstallation other = theSameAccountElsewhere();
    ASSERT_TRUE(other.isSignedIn());
    defaults.removeValue(LexoSettingsKeys::captureLastUsedGroupID);
    LibraryViewModel &library = *AppSurface(*root).library();
    const LibraryGroupResponse work = await(library.createGroup(QStringLiteral("工作")));
    ASSERT_FALSE(work.id.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openTheAppleCard());
    const QString apple = QStringLiteral("apple");
    const auto waitForTheChip = [&](const QString &label) {
        ASSERT_TRUE(waitFor([&] { return cardChipLabel() == label; }, 10000))
            << "the chip says \"" << cardChipLabel().toStdString() << "\"";
        settle();
    };
    ASSERT_NO_FATAL_FAILURE(pickOnTheCard(inbox));
    ASSERT_NO_FATAL_FAILURE(waitForTheChip(QStringLiteral("收集箱")));

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(deleteInTheLibrary(uid, inbox, apple));
        ASSERT_NO_FATAL_FAILURE(waitForTheChip({}));
        if (round == 1)
            capture(QStringLiteral("chat-card-word-deleted-in-the-library"));

        ASSERT_TRUE(other.saveWord(work.id, apple, QStringLiteral("苹果")));
        ASSERT_NO_FATAL_FAILURE(waitForTheChip(work.name));
        if (round == 1)
            capture(QStringLiteral("chat-card-word-saved-elsewhere"));

        ASSERT_TRUE(other.deleteWord(work.id, wordID(uid, work.id, apple)));
        ASSERT_NO_FATAL_FAILURE(waitForTheChip({}));

        ASSERT_TRUE(other.saveWord(inbox, apple, QStringLiteral("苹果")));
        ASSERT_NO_FATAL_FAILURE(waitForTheChip(QStringLiteral("收集箱")));
    }
}

const Edition kJourneyEditions[] = { { "global", LexoRegion::intl }, { "china", LexoRegion::cn } };

// A new install whose anonymous session the backend refuses: the voice (英式·男声) and the tutor's
// bilingual level (适中) chosen meanwhile stay chosen across a restart made before any session came.
// When the session comes, at the next start, the account takes both before its settings are pulled,
// and the settings screen keeps showing them, also after one more start.
TEST_P(JourneyTest, SettingsChosenWithoutASessionReachTheAccountWhenTheSessionComesAfterARestart)
{
    agentEnabled = true;
    completedOnboarding();
    const LogCapture log;
    backend.failNext(anonymousPath(), 503, 100000);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("nonymous sign-in failed")); }, 10000));
    ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.settings"), AppSidebar::settings));
    ASSERT_NO_FATAL_FAILURE(pickChatLevel(QStringLiteral("balanced")));
    ASSERT_NO_FATAL_FAILURE(pickTheBritishMaleVoice());
    const QString chosen = QStringLiteral("英式 · 男声 / balanced");
    EXPECT_EQ(shownVoiceAndLevel(), chosen);
    ASSERT_FALSE(AppSurface(*root).account()->hasSession());

    // Closed before any session came; the backend answers again at the next start.
    quitRoot(window);
    window = nullptr;
    backend.failNext(anonymousPath(), 503, 0);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    const QString uid = AppSurface(*root).account()->uid();
    ASSERT_TRUE(waitFor([&] { return accountVoiceAndLevel(uid) == u"en-GB-Neural2-B / balanced"; }, 10000))
        << accountVoiceAndLevel(uid).toStdString();
    ASSERT_TRUE(
        waitFor([&] { return log.contains(QStringLiteral("User settings hydrated · voice=en-GB-Neural2-B")); }, 10000));
    ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.settings"), AppSidebar::settings));
    EXPECT_EQ(shownVoiceAndLevel(), chosen);
    capture(QStringLiteral("settings-kept-after-the-session-came"));

    ASSERT_NO_FATAL_FAILURE(relaunch(uid));
    ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.settings"), AppSidebar::settings));
    EXPECT_EQ(shownVoiceAndLevel(), chosen);
    EXPECT_EQ(accountVoiceAndLevel(uid), QStringLiteral("en-GB-Neural2-B / balanced"));
}

// Signed in, the backend's settings out of service: the tutor's level chosen meanwhile fails to reach
// the account and reaches it by itself once the outage ends, without a restart, the screen keeping it
// throughout; three rounds. Then the voice chosen during an outage that outlasts the run reaches the
// account at the next start, which keeps showing it.
TEST_P(JourneyTest, ASettingChosenDuringAnOutageReachesTheAccountWhenItEndsAndAcrossARestart)
{
    agentEnabled = true;
    const LogCapture log;
    const QString uid = signedInWithAnInbox().first;
    ASSERT_FALSE(uid.isEmpty());
    ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.settings"), AppSidebar::settings));
    const QByteArray settingsPath("/api/user/settings");
    const QString failedPush = QStringLiteral("Settings push waits to be sent again");
    for (const char *level : { "off", "balanced", "immersive" }) {
        SCOPED_TRACE(level);
        const int failures = log.count(failedPush);
        backend.failNext(settingsPath, 503, 100000);
        ASSERT_NO_FATAL_FAILURE(pickChatLevel(QString::fromLatin1(level)));
        ASSERT_TRUE(waitFor([&] { return log.count(failedPush) > failures; }, 10000));
        EXPECT_FALSE(accountVoiceAndLevel(uid).endsWith(QString::fromLatin1(level)));
        backend.failNext(settingsPath, 503, 0);
        ASSERT_TRUE(waitFor([&] { return accountVoiceAndLevel(uid).endsWith(QString::fromLatin1(level)); }, 10000))
            << accountVoiceAndLevel(uid).toStdString();
        settle();
        EXPECT_TRUE(shownVoiceAndLevel().endsWith(QString::fromLatin1(level))) << shownVoiceAndLevel().toStdString();
    }

    const int failures = log.count(failedPush);
    backend.failNext(settingsPath, 503, 100000);
    ASSERT_NO_FATAL_FAILURE(pickTheBritishMaleVoice());
    ASSERT_TRUE(waitFor([&] { return log.count(failedPush) > failures; }, 10000));
    ASSERT_NO_FATAL_FAILURE(relaunch(uid, [&] { backend.failNext(settingsPath, 503, 0); }));
    ASSERT_TRUE(waitFor([&] { return accountVoiceAndLevel(uid) == u"en-GB-Neural2-B / immersive"; }, 10000))
        << accountVoiceAndLevel(uid).toStdString();
    ASSERT_TRUE(
        waitFor([&] { return log.contains(QStringLiteral("User settings hydrated · voice=en-GB-Neural2-B")); }, 10000));
    ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.settings"), AppSidebar::settings));
    EXPECT_EQ(shownVoiceAndLevel(), QStringLiteral("英式 · 男声 / immersive"));
    capture(QStringLiteral("voice-kept-after-the-outage"));
}

INSTANTIATE_TEST_SUITE_P(Editions, JourneyTest, ::testing::ValuesIn(kJourneyEditions),
    [](const ::testing::TestParamInfo<Edition> &info) { return std::string(info.param.name); });

// China: the server rejects the signed-in user's refresh token as a text is sent for translation; the
// user is signed out and told once that the sign-in ended, with the way to sign in again, which opens
// the China sign-in. Nothing of the account stays on screen, and the text typed is not lost: the next
// session translates it. Three times in a row.
using ChinaJourneyTest = JourneyTest;

TEST_P(ChinaJourneyTest, ARevokedRefreshTokenSignsOutWithOneNoticeAndTheTypedTextIsTranslatedInTheNextSession)
{
    seedAccount();
    completedOnboarding();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    AccountModel &account = *AppSurface(*root).account();
    const QString notice = QStringLiteral("登录已过期 · 请重新登录");
    ASSERT_NO_FATAL_FAILURE(signIn());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(waitFor([&] { return turnCards() == 2 && showsText(QStringLiteral("serendipity")); }, 10000));
        settle();
        const qsizetype sessions = backend.anonymousAccounts().size();
        backend.expireTokens();
        backend.revokeRefreshTokens();
        loader.click(item(QStringLiteral("captureInput")));
        loader.type(QStringLiteral("hello"));
        loader.key(Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(waitForHelloInTheNextSession(account, notice, sessions));
        settle();
        const QStringList texts = shownTexts();
        EXPECT_EQ(texts.count(notice), 1) << texts.join(u" | ").toStdString();
        EXPECT_FALSE(showsText(QStringLiteral("serendipity")));
        EXPECT_FALSE(defaults.contains(LexoSettingsKeys::nickname));
        EXPECT_EQ(item(QStringLiteral("captureInput"))->property("text").toString(), QString());
        capture(QStringLiteral("signed-out-by-server-%1").arg(round));

        // The notice's action opens the sign-in, which signing in closes.
        ASSERT_TRUE(shows(QStringLiteral("toastAction")));
        const auto signInOpen = [&] {
            const QObject *sheet = loader.find(QStringLiteral("cnLoginSheet"));
            return sheet && sheet->property("opened").toBool();
        };
        loader.click(item(QStringLiteral("toastAction")));
        ASSERT_TRUE(waitFor(signInOpen, 10000));
        EXPECT_FALSE(showsText(notice));
        capture(QStringLiteral("sign-in-again-%1").arg(round));
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_TRUE(waitFor([&] { return !signInOpen(); }, 10000));
    }
}

// The backend refused the session a new install asked for, and then stopped refusing: the floating
// panel's notice stands only until the panel is opened again, which asks for the session.
TEST_P(ChinaJourneyTest, TheFloatingPanelsNoticeStandsOnlyUntilThePanelOpensAgain)
{
    completedOnboarding();
    backend.failNext(anonymousPath(), 503, 100);
    // The refused answer must have reached the app, not only the request the backend: a panel opened
    // while the attempt is still out shares its outcome instead of asking again.
    const LogCapture log;
    ASSERT_NO_FATAL_FAILURE(launch());
    AccountModel *account = nullptr;
    ASSERT_TRUE(waitFor([&] { return (account = AppSurface(*root).account()) && anonymousRequests() >= 1; }, 10000));
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("CN anonymous sign-in failed")); }, 10000));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("captureInput")); }, 10000));
    settle();
    ASSERT_FALSE(account->hasSession());
    backend.failNext(anonymousPath(), 503, 0);
    const int refused = anonymousRequests();

    root->toggleFloatingTranslator();
    const auto panelShows = [](const QString &name) {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            auto *shown = qobject_cast<QQuickWindow *>(window);
            if (shown && shown->isVisible()
                && !visibleItemsWith(shown->contentItem(), "", "objectName", name).isEmpty())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return account->hasSession(); }, 10000));
    EXPECT_TRUE(waitFor([&] { return panelShows(QStringLiteral("floatingCaptureScreen")); }, 10000));
    EXPECT_FALSE(panelShows(QStringLiteral("floatingSessionPlaceholder")));
    EXPECT_EQ(anonymousRequests(), refused + 1);
}

// Signed out while the backend refused the next anonymous session: the text typed stays in the field
// under the notice that the service cannot be reached and no sign-in is needed, and nothing is sent.
// Once the backend answers again, Return brings the session, and the translation, still streaming
// while the new session's timeline loads, reaches the timeline.
TEST_P(ChinaJourneyTest, AfterASignOutWithTheSessionRefusedTheTextWaitsAndItsTurnSurvivesTheNextSessionsReload)
{
    seedAccount();
    completedOnboarding();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(waitFor([&] { return turnCards() == 2; }, 10000));
    const auto translations = [&] {
        return std::count_if(server.requests().cbegin(), server.requests().cend(),
            [](const auto &request) { return request.path == "/api/vocabulary/quick-translate/stream"; });
    };
    const LogCapture log;
    backend.failNext(anonymousPath(), 503, 1000);
    AccountModel &account = *AppSurface(*root).account();
    await(account.runSignOut());
    ASSERT_TRUE(
        waitFor([&] { return turnCards() == 0 && log.contains(QStringLiteral("CN anonymous sign-in failed")); }));
    settle();
    ASSERT_FALSE(account.hasSession());
    const int failures = log.count(QStringLiteral("CN anonymous sign-in failed"));

    loader.click(item(QStringLiteral("captureInput")));
    loader.type(QStringLiteral("hello"));
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return log.count(QStringLiteral("CN anonymous sign-in failed")) > failures; }, 10000));
    settle();
    EXPECT_EQ(item(QStringLiteral("captureInput"))->property("text").toString(), QStringLiteral("hello"));
    EXPECT_TRUE(showsText(QStringLiteral("暂时无法连接"))) << shownTexts().join(u" | ").toStdString();
    EXPECT_TRUE(showsText(QStringLiteral("不需要登录")));
    EXPECT_FALSE(showsText(expiredText));
    EXPECT_EQ(translations(), 0);
    capture(QStringLiteral("session-refused-after-sign-out"));

    // The answer's lines come slowly: the stream is still open when the new user's timeline loads.
    backend.failNext(anonymousPath(), 503, 0);
    backend.setStreamDelay(300);
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return account.isAnonymous(); }, 10000));
    const QString next = account.uid();
    ASSERT_TRUE(waitFor([&] { return turnCards() == 1 && showsText(QStringLiteral("你好")); }, 10000));
    ASSERT_TRUE(waitFor([&] { return backend.turns(next).size() == 1; }, 10000));
    EXPECT_GE(timelineLoadsOf(next), 1);
    EXPECT_EQ(translations(), 1);
    EXPECT_FALSE(showsText(expiredText));
    capture(QStringLiteral("translated-in-the-next-session"));
}

// China, the anonymous sign-in refused, at a first start and again after a voluntary sign-out: no screen
// says that a sign-in expired, since none did. Each screen that meets the missing session tells that
// the service cannot be reached and that no sign-in is needed: the translate screen (its timeline, and a
// text submitted), the library, the three drills and the conversation with the developers. Waiting is then enough: once
// the backend answers again, the session comes by itself within the back-off's cap, the text that
// waited is translated and the library shows the session's groups.
TEST_P(ChinaJourneyTest, WithoutASessionNoScreenSaysASignInExpiredAndWaitingBringsTheSession)
{
    seedAccount();
    backend.startNewSessionsWith(QStringLiteral("收集箱"), { { QStringLiteral("banana"), QStringLiteral("香蕉") } });
    const LogCapture log;
    const QString notice = QStringLiteral("暂时无法连接");
    const QString noSignIn = QStringLiteral("检查网络后重试即可 · 不需要登录");
    const auto refuseSessions = [&] { backend.failNext(anonymousPath(), 503, 100000); };
    const auto open = [&](const char *sidebarRow) {
        loader.click(item(QString::fromLatin1(sidebarRow)));
        settle();
    };
    // The notice, and nothing expired, on the screen in front.
    const auto expectNotice = [&] {
        ASSERT_TRUE(waitFor([&] { return showsText(notice) || showsText(expiredText); }, 10000));
        settle();
        EXPECT_TRUE(showsText(noSignIn)) << shownTexts().join(u" | ").toStdString();
        EXPECT_FALSE(showsText(expiredText)) << shownTexts().join(u" | ").toStdString();
        EXPECT_FALSE(showsText(QStringLiteral("请重新登录")));
    };
    struct Screen {
        const char *name;
        std::function<void()> meetTheMissingSession;
        // What closes the screen's sheet once its picture is taken; none for a section.
        std::function<void()> leave = {};
    };
    const QList<Screen> screens {
        { "translate, a text submitted",
            [&] {
                open("sidebarRow.capture");
                loader.click(item(QStringLiteral("captureInput")));
                loader.type(QStringLiteral("hello"));
                loader.key(Qt::Key_Return);
                expectNotice();
                EXPECT_TRUE(shows(QStringLiteral("liveSessionNotice")));
            } },
        { "library",
            [&] {
                open("sidebarRow.library");
                expectNotice();
            } },
        { "typing",
            [&] {
                open("sidebarRow.practice.typing");
                expectNotice();
                EXPECT_FALSE(showsText(QStringLiteral("还没有词库")));
            } },
        { "spelling",
            [&] {
                open("sidebarRow.practice.spelling");
                expectNotice();
                EXPECT_FALSE(showsText(QStringLiteral("还没有词库")));
            } },
        { "listening",
            [&] {
                open("sidebarRow.practice.listening");
                expectNotice();
                EXPECT_FALSE(showsText(QStringLiteral("还没有词库")));
            } },
        { "conversation with the developers",
            [&] {
                loader.click(item(QStringLiteral("accountHelpMenu")));
                ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("menuItem:联系开发者")); }));
                settle();
                loader.click(item(QStringLiteral("menuItem:联系开发者")));
                ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("feedbackView")); }));
                expectNotice();
            },
            [&] {
                loader.click(item(QStringLiteral("feedbackCloseButton")));
                ASSERT_TRUE(waitFor([&] { return !shows(QStringLiteral("feedbackView")); }));
            } },
    };
    AccountModel *account = nullptr;
    const auto meetEveryScreen = [&](const QString &road) {
        for (const Screen &screen : screens) {
            SCOPED_TRACE(screen.name);
            ASSERT_FALSE(account->hasSession());
            ASSERT_NO_FATAL_FAILURE(screen.meetTheMissingSession());
            capture(QStringLiteral("%1-%2").arg(road, QString::fromLatin1(screen.name).section(u',', 0, 0)));
            if (screen.leave) {
                ASSERT_NO_FATAL_FAILURE(screen.leave());
            }
        }
    };
    // Nothing asks: the backend answers again, and the session comes with a retry of the application's.
    const auto sessionComesBack = [&](const QString &road) {
        const qsizetype sessions = backend.anonymousAccounts().size();
        backend.failNext(anonymousPath(), 503, 0);
        ASSERT_TRUE(waitFor([&] { return account->isAnonymous(); }, 70000));
        EXPECT_EQ(backend.anonymousAccounts().size(), sessions + 1);
        open("sidebarRow.library");
        ASSERT_TRUE(waitFor([&] { return showsText(QStringLiteral("收集箱")); }, 10000));
        EXPECT_FALSE(showsText(notice)) << shownTexts().join(u" | ").toStdString();
        capture(road + QStringLiteral("-session-back-library"));
        open("sidebarRow.capture");
        ASSERT_TRUE(waitFor([&] { return turnCards() == 1 && showsText(QStringLiteral("你好")); }, 10000))
            << turnCards() << " " << shownTexts().join(u" | ").toStdString();
        EXPECT_FALSE(showsText(notice)) << shownTexts().join(u" | ").toStdString();
        EXPECT_EQ(item(QStringLiteral("captureInput"))->property("text").toString(), QString());
        capture(road + QStringLiteral("-session-back"));
    };

    // A first start: onboarding finished in the window while the backend refuses the session.
    refuseSessions();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("onboardingNext")); }, 10000));
    settle();
    loader.click(item(QStringLiteral("onboardingNext")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("onboardingStart")); }));
    loader.click(item(QStringLiteral("onboardingConsent")));
    loader.click(item(QStringLiteral("onboardingStart")));
    ASSERT_TRUE(waitFor([&] { return (account = AppSurface(*root).account()) != nullptr; }, 10000));
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("CN anonymous sign-in failed")); }, 10000));
    // The launch's loads met no session: the timeline tells so in place of the empty screen.
    ASSERT_NO_FATAL_FAILURE(expectNotice());
    EXPECT_TRUE(shows(QStringLiteral("timelineError")));
    capture(QStringLiteral("first-start"));
    ASSERT_NO_FATAL_FAILURE(meetEveryScreen(QStringLiteral("first-start")));
    ASSERT_NO_FATAL_FAILURE(sessionComesBack(QStringLiteral("first-start")));

    // A voluntary sign-out while the backend refuses the next session, once the account's turns came.
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(waitFor([&] { return turnCards() == 2 && showsText(QStringLiteral("serendipity")); }, 10000));
    settle();
    refuseSessions();
    const int failures = log.count(QStringLiteral("CN anonymous sign-in failed"));
    await(account->runSignOut());
    ASSERT_TRUE(waitFor([&] { return log.count(QStringLiteral("CN anonymous sign-in failed")) > failures; }, 10000));
    ASSERT_NO_FATAL_FAILURE(meetEveryScreen(QStringLiteral("signed-out")));
    ASSERT_NO_FATAL_FAILURE(sessionComesBack(QStringLiteral("signed-out")));
}

// China: a voluntary sign-out on the library screen while the backend refuses the next session. The
// library says that the service cannot be reached and no sign-in is needed, as it does when left and
// shown again, instead of loading for ever (and drawing its spinner meanwhile); once the backend
// answers again the session comes by itself and the library shows its groups. Three times in a row.
TEST_P(ChinaJourneyTest, ASignOutOnTheLibraryWithTheSessionRefusedSaysSoUntilTheSessionComes)
{
    seedAccount();
    backend.startNewSessionsWith(QStringLiteral("收集箱"), { { QStringLiteral("banana"), QStringLiteral("香蕉") } });
    completedOnboarding();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    AccountModel &account = *AppSurface(*root).account();
    const LogCapture log;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.library"), AppSidebar::library));
        ASSERT_TRUE(waitFor([&] { return !showsText(QStringLiteral("正在加载")); }, 10000));
        settle();
        backend.failNext(anonymousPath(), 503, 100000);
        const int failures = log.count(QStringLiteral("CN anonymous sign-in failed"));
        await(account.runSignOut());
        ASSERT_FALSE(account.hasSession());
        ASSERT_GT(log.count(QStringLiteral("CN anonymous sign-in failed")), failures);
        ASSERT_TRUE(waitFor([&] { return showsText(QStringLiteral("暂时无法连接")); }, 10000))
            << shownTexts().join(u" | ").toStdString();
        settle();
        EXPECT_TRUE(showsText(QStringLiteral("不需要登录")));
        EXPECT_FALSE(showsText(QStringLiteral("正在加载词库"))) << shownTexts().join(u" | ").toStdString();
        EXPECT_TRUE(visibleItemsWith(window->contentItem(), "LexoSpinner", "running", true).isEmpty());
        capture(QStringLiteral("library-signed-out-refused-%1").arg(round));

        backend.failNext(anonymousPath(), 503, 0);
        ASSERT_TRUE(waitFor([&] { return account.isAnonymous(); }, 70000));
        ASSERT_TRUE(waitFor([&] { return showsText(QStringLiteral("收集箱")); }, 10000));
        EXPECT_FALSE(showsText(QStringLiteral("暂时无法连接"))) << shownTexts().join(u" | ").toStdString();
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.capture"), AppSidebar::capture));
    }
}

// China, the anonymous session refused: the conversation with the developers, open on its notice that
// the service cannot be reached, loads by itself once the session comes, without its retry being
// pressed. Twice in a row.
TEST_P(ChinaJourneyTest, AnOpenConversationWithTheDevelopersLoadsOnceTheSessionComes)
{
    completedOnboarding();
    const LogCapture log;
    AccountModel *account = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithSessionsRefused(log, account));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            backend.failNext(anonymousPath(), 503, 100000);
            const int failures = log.count(QStringLiteral("CN anonymous sign-in failed"));
            await(account->runSignOut());
            ASSERT_GT(log.count(QStringLiteral("CN anonymous sign-in failed")), failures);
        }
        ASSERT_FALSE(account->hasSession());
        loader.click(item(QStringLiteral("accountHelpMenu")));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("menuItem:联系开发者")); }));
        settle();
        loader.click(item(QStringLiteral("menuItem:联系开发者")));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("feedbackError")); }, 10000));
        EXPECT_TRUE(showsText(QStringLiteral("暂时无法连接")));
        capture(QStringLiteral("feedback-without-session-%1").arg(round));

        backend.failNext(anonymousPath(), 503, 0);
        ASSERT_TRUE(waitFor([&] { return account->isAnonymous(); }, 70000));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("feedbackEmpty")); }, 10000))
            << shownTexts().join(u" | ").toStdString();
        EXPECT_FALSE(showsText(QStringLiteral("暂时无法连接")));
        capture(QStringLiteral("feedback-session-came-%1").arg(round));
        loader.click(item(QStringLiteral("feedbackCloseButton")));
        ASSERT_TRUE(waitFor([&] { return !shows(QStringLiteral("feedbackView")); }));
        settle();
    }
}

// China, the anonymous session refused: a setting chosen meanwhile (the tutor's bilingual level) stays
// chosen, and reaches the account once the session comes, instead of the account's older value
// replacing it.
TEST_P(ChinaJourneyTest, ASettingChosenWithoutASessionIsSentOnceTheSessionComes)
{
    agentEnabled = true;
    completedOnboarding();
    const LogCapture log;
    AccountModel *account = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithSessionsRefused(log, account));
    ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.settings"), AppSidebar::settings));
    for (const QString &level : { QStringLiteral("immersive"), QStringLiteral("off") }) {
        SCOPED_TRACE(level.toStdString());
        ASSERT_NO_FATAL_FAILURE(pickChatLevel(level));
    }
    settle();
    EXPECT_FALSE(log.contains(QStringLiteral("push chatBilingualLevel failed")));

    backend.failNext(anonymousPath(), 503, 0);
    ASSERT_TRUE(waitFor([&] { return account->isAnonymous(); }, 70000));
    const QString uid = account->uid();
    ASSERT_TRUE(waitFor(
        [&] {
            return backend.settings(uid)
                       .value(QStringLiteral("learning"))
                       .toObject()
                       .value(QStringLiteral("chatBilingualLevel"))
                == QStringLiteral("off");
        },
        10000))
        << QJsonDocument(backend.settings(uid)).toJson().toStdString();
    settle();
    EXPECT_EQ(defaults.string(LexoSettingsKeys::chatBilingualLevel), QStringLiteral("off"));
    capture(QStringLiteral("setting-kept"));
}

// China, the anonymous session refused: the tutor, asked, says that the service cannot be reached and
// no sign-in is needed, as the translate screen and the library do, not that its answer broke off.
TEST_P(ChinaJourneyTest, TheTutorWithoutASessionSaysTheServiceCannotBeReached)
{
    const LogCapture log;
    AccountModel *account = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTheTutorWithSessionsRefused(log, account));
    for (int ask = 0; ask < 2; ++ask) {
        SCOPED_TRACE(ask);
        loader.click(item(QStringLiteral("chatInput")));
        loader.type(QStringLiteral("What does apple mean?"));
        loader.key(Qt::Key_Return);
        ASSERT_TRUE(waitFor(
            [&] { return visibleItemsWith(window->contentItem(), "", "objectName", "failureText").size() == ask + 1; },
            10000));
        settle();
        EXPECT_TRUE(showsText(QStringLiteral("暂时无法连接"))) << shownTexts().join(u" | ").toStdString();
        EXPECT_TRUE(showsText(QStringLiteral("不需要登录")));
        EXPECT_FALSE(showsText(QStringLiteral("回答中断了")));
    }
    const auto chats = std::count_if(server.requests().cbegin(), server.requests().cend(),
        [](const auto &request) { return request.path.startsWith("/api/agent"); });
    EXPECT_EQ(chats, 0);
    capture(QStringLiteral("tutor-without-session"));
}

// China, the anonymous session refused until the automatic attempts wait seconds apart: each press of
// the tutor's 重试 asks for the session at once (an anonymous request follows the press, not the next
// automatic attempt, which sets a new wait each time), and once the backend answers again, a press
// brings the session and the answer in it. Three presses in a row, then the one that is answered.
TEST_P(ChinaJourneyTest, TheTutorsRetryAsksForTheSessionAtOnceAndIsAnsweredInTheSessionItBrings)
{
    const LogCapture log;
    AccountModel *account = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTheTutorWithSessionsRefused(log, account));
    loader.click(item(QStringLiteral("chatInput")));
    loader.type(QStringLiteral("What does apple mean?"));
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("retryTurnButton")); }, 10000));
    ASSERT_NO_FATAL_FAILURE(pressRetryWhileRefused(log, [&] { return item(QStringLiteral("retryTurnButton")); }));
    backend.failNext(anonymousPath(), 503, 0);
    loader.click(item(QStringLiteral("retryTurnButton")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("answerText_0")); }, 10000));
    settle();
    EXPECT_FALSE(shows(QStringLiteral("retryTurnButton")));
    EXPECT_TRUE(account->isAnonymous());
    EXPECT_EQ(backend.chatConversationsSent().size(), 1);
    capture(QStringLiteral("tutor-retry-answered"));
}

// China, the anonymous session refused: Return pressed again and again asks for the session each time,
// and none of those asks lengthens the wait for the application's own next attempt. Once the backend
// answers again, the session comes within the few seconds of the early back-off, not near its minute.
TEST_P(ChinaJourneyTest, ReturnPressedWhileTheSessionIsRefusedKeepsTheRecoveryShort)
{
    completedOnboarding();
    const LogCapture log;
    AccountModel *account = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithSessionsRefused(log, account));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("captureInput")); }, 10000));
    settle();
    loader.click(item(QStringLiteral("captureInput")));
    loader.type(QStringLiteral("hello"));
    for (int press = 0; press < 5; ++press) {
        SCOPED_TRACE(press);
        const int failures = log.count(QStringLiteral("CN anonymous sign-in failed"));
        loader.key(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return log.count(QStringLiteral("CN anonymous sign-in failed")) > failures; }));
    }
    ASSERT_FALSE(account->hasSession());
    EXPECT_EQ(item(QStringLiteral("captureInput"))->property("text").toString(), QStringLiteral("hello"));

    // The first automatic waits are 1 and 2 s at most; five asks doubling them would have made 32 s.
    QElapsedTimer sinceAnswering;
    sinceAnswering.start();
    backend.failNext(anonymousPath(), 503, 0);
    ASSERT_TRUE(waitFor([&] { return account->isAnonymous(); }, 70000));
    EXPECT_LT(sinceAnswering.elapsed(), 12000);
    ASSERT_TRUE(waitFor([&] { return turnCards() == 1 && showsText(QStringLiteral("你好")); }, 10000));
}

// China: the server ends the signed-in session right after a translation's request went out, at the
// timeline's upload of the finished turn (a refresh it needs is refused) or while the answer still
// streams (a visit to the library and back needs the refresh). The user is told once; the text typed
// is neither lost nor saved on the ended account: it is translated once more, under the next session,
// whose timeline shows it and the field is empty again. Three rounds of each.
TEST_P(ChinaJourneyTest, ATextWhoseSessionTheServerEndsAfterItsRequestIsTranslatedOnceUnderTheNextSession)
{
    const QString uid = seedAccount();
    completedOnboarding();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    AccountModel &account = *AppSurface(*root).account();
    CaptureViewModel &translate = *AppSurface(*root).capture();
    const QString notice = QStringLiteral("登录已过期 · 请重新登录");
    const auto translationsOfHello = [&] {
        return std::count_if(server.requests().cbegin(), server.requests().cend(), [](const auto &request) {
            return request.path == "/api/vocabulary/quick-translate/stream"
                && request.queryValue(QStringLiteral("q")) == QStringLiteral("hello");
        });
    };
    const struct {
        const char *name;
        // What needs the refresh the server refuses, once the answer's first line is on screen.
        std::function<void()> endTheSession;
    } roads[] = {
        { "at the timeline upload", [&] { backend.releaseTranslations(); } },
        // Another part asks the server meanwhile: the library reads its groups again. 翻译 stays in
        // front, so the notice is told there whenever the refusal comes (told on 词库, had the user
        // gone there to make the library ask).
        { "while the answer streams", [&] { (void)AppSurface(*root).library()->loadGroups(true); } },
    };
    const auto signInOpen = [&] {
        const QObject *sheet = loader.find(QStringLiteral("cnLoginSheet"));
        return sheet && sheet->property("opened").toBool();
    };
    ASSERT_NO_FATAL_FAILURE(signIn());
    for (const auto &road : roads) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(QStringLiteral("%1, round %2").arg(QString::fromLatin1(road.name)).arg(round).toStdString());
            ASSERT_TRUE(waitFor([&] { return account.uid() == uid && turnCards() == 2; }, 10000));
            settle();
            const qsizetype sessions = backend.anonymousAccounts().size();
            const qsizetype translations = translationsOfHello();
            // The answer's end waits: its first line shows while the session is still good.
            backend.holdTranslationEnds(true);
            loader.click(item(QStringLiteral("captureInput")));
            loader.type(QStringLiteral("hello"));
            loader.key(Qt::Key_Return);
            ASSERT_TRUE(waitFor([&] { return translate.state().kind() == CaptureState::Kind::streaming; }, 10000));
            backend.holdTranslationEnds(false);
            backend.expireTokens();
            backend.revokeRefreshTokens();
            ASSERT_NO_FATAL_FAILURE(road.endTheSession());
            ASSERT_NO_FATAL_FAILURE(waitForHelloInTheNextSession(account, notice, sessions));
            settle();
            EXPECT_EQ(translationsOfHello(), translations + 2);
            EXPECT_EQ(backend.turns(uid).size(), 2) << "the ended account took nothing";
            EXPECT_EQ(item(QStringLiteral("captureInput"))->property("text").toString(), QString());
            EXPECT_FALSE(showsText(QStringLiteral("serendipity")));
            EXPECT_EQ(shownTexts().count(notice), 1);
            backend.releaseTranslations();
            capture(
                QStringLiteral("session-ended-%1-%2").arg(QString::fromLatin1(road.name).section(u' ', -1)).arg(round));
            // The notice's sign-in brings the account back for the next round.
            loader.click(item(QStringLiteral("toastAction")));
            ASSERT_TRUE(waitFor(signInOpen, 10000));
            ASSERT_NO_FATAL_FAILURE(signIn());
            ASSERT_TRUE(waitFor([&] { return !signInOpen(); }, 10000));
        }
    }
}

// China, the anonymous session refused: the 重试 of 词库 and of the conversation with the developers
// each ask for the session at once, press after press, as the tutor's does; once the backend answers
// again, a press brings the session and the screen's load is answered in it. The second screen meets
// the refusal again after a sign-out.
TEST_P(ChinaJourneyTest, TheRetriesOfTheLibraryAndTheFeedbackAskForTheSessionAtOnce)
{
    backend.startNewSessionsWith(QStringLiteral("收集箱"), { { QStringLiteral("banana"), QStringLiteral("香蕉") } });
    completedOnboarding();
    const LogCapture log;
    AccountModel *account = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithSessionsRefused(log, account));
    const struct {
        const char *name;
        std::function<void()> open;
        // The error panel its 重试 sits in, and the request of its load.
        const char *panel;
        QByteArray load;
        std::function<bool()> answered;
        std::function<void()> leave;
    } retries[] = {
        { "library", [&] { goTo(QStringLiteral("sidebarRow.library"), AppSidebar::library); }, "groupsErrorPanel",
            "/api/vocabulary/favorites/groups", [&] { return showsText(QStringLiteral("收集箱")); },
            [&] { goTo(QStringLiteral("sidebarRow.capture"), AppSidebar::capture); } },
        { "conversation with the developers",
            [&] {
                loader.click(item(QStringLiteral("accountHelpMenu")));
                ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("menuItem:联系开发者")); }));
                settle();
                loader.click(item(QStringLiteral("menuItem:联系开发者")));
            },
            "feedbackError", "/api/feedback/threads/me", [&] { return shows(QStringLiteral("feedbackEmpty")); },
            [&] {
                loader.click(item(QStringLiteral("feedbackCloseButton")));
                ASSERT_TRUE(waitFor([&] { return !shows(QStringLiteral("feedbackView")); }));
            } },
    };
    for (const auto &retry : retries) {
        SCOPED_TRACE(retry.name);
        if (account->hasSession()) {
            backend.failNext(anonymousPath(), 503, 100000);
            await(account->runSignOut());
        }
        ASSERT_FALSE(account->hasSession());
        ASSERT_NO_FATAL_FAILURE(retry.open());
        const QString panel = QString::fromLatin1(retry.panel);
        const auto button = [&] {
            QQuickItem *shown = item(panel);
            return shown && shown->isVisible() ? itemIn(shown, QStringLiteral("panelRetry")) : nullptr;
        };
        ASSERT_TRUE(waitFor([&] { return button() != nullptr; }, 10000)) << shownTexts().join(u" | ").toStdString();
        ASSERT_NO_FATAL_FAILURE(pressRetryWhileRefused(log, button));
        capture(QStringLiteral("retry-refused-%1").arg(QString::fromLatin1(retry.name).section(u' ', 0, 0)));

        backend.failNext(anonymousPath(), 503, 0);
        const int asked = anonymousRequests();
        loader.click(button());
        ASSERT_TRUE(waitFor([&] { return anonymousRequests() > asked; }, 3000)) << "the press asked";
        ASSERT_TRUE(waitFor([&] { return account->isAnonymous(); }, 10000));
        ASSERT_TRUE(waitFor(retry.answered, 10000)) << shownTexts().join(u" | ").toStdString();
        EXPECT_GE(requestsOf(retry.load, account->uid()), 1);
        EXPECT_FALSE(showsText(QStringLiteral("暂时无法连接")));
        capture(QStringLiteral("retry-answered-%1").arg(QString::fromLatin1(retry.name).section(u' ', 0, 0)));
        ASSERT_NO_FATAL_FAILURE(retry.leave());
    }
}

// China, started again without a stored session while the backend refuses new ones: the translate
// screen says at once that the service cannot be reached and no sign-in is needed, as the library
// does, in place of the first start's empty screen, and again after a visit to the library; nothing
// needs pressing. Once the backend answers again, the session comes by itself and the notice goes.
TEST_P(ChinaJourneyTest, AStartWithoutASessionSaysSoOnTheTranslateScreenAtOnce)
{
    completedOnboarding();
    const LogCapture log;
    AccountModel *account = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithSessionsRefused(log, account));
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        if (visit > 0) {
            ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.library"), AppSidebar::library));
            ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.capture"), AppSidebar::capture));
        }
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("timelineError")); }, 10000))
            << shownTexts().join(u" | ").toStdString();
        settle();
        EXPECT_TRUE(showsText(QStringLiteral("暂时无法连接"))) << shownTexts().join(u" | ").toStdString();
        EXPECT_TRUE(showsText(QStringLiteral("不需要登录")));
        EXPECT_FALSE(shows(QStringLiteral("captureEmptyState")));
        EXPECT_FALSE(showsText(expiredText));
        EXPECT_EQ(item(QStringLiteral("captureInput"))->property("text").toString(), QString());
        capture(QStringLiteral("started-without-session-%1").arg(visit));
    }
    ASSERT_FALSE(account->hasSession());

    backend.failNext(anonymousPath(), 503, 0);
    ASSERT_TRUE(waitFor([&] { return account->isAnonymous(); }, 70000));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("captureEmptyState")); }, 10000))
        << shownTexts().join(u" | ").toStdString();
    EXPECT_FALSE(showsText(QStringLiteral("暂时无法连接")));
}

INSTANTIATE_TEST_SUITE_P(Edition, ChinaJourneyTest, ::testing::Values(Edition { "china", LexoRegion::cn }),
    [](const ::testing::TestParamInfo<Edition> &info) { return std::string(info.param.name); });

} // namespace
} // namespace lexo
