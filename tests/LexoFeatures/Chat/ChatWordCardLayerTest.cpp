#include "LexoFeatures/Chat/ChatViewModel.h"


#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Capture/CaptureSaveFakes.h"
#include "LexoFeatures/Chat/ChatFakes.h"
#include "LexoFeatures/Chat/ChatTexts.h"

#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/IdentityFakes.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/errors/NetworkError.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace lexo {
namespace {

TranslateResult stripResult(const QString &word, int senses = 2)
{
    TranslateResult result;
    result.content = word;
    result.word = word;
    result.translation = QStringLiteral("译文");
    result.partOfSpeech = QStringLiteral("v.");
    result.pronunciationMap = QMap<QString, QString> { { QStringLiteral("en-US"), QStringLiteral("/ɹʌn/") },
        { QStringLiteral("en-GB"), QStringLiteral("/rʌn/") } };
    result.contentType = PreviewContentType::word;
    result.frequency = LongmanFrequency::longmanS1;
    const QStringList glosses { QStringLiteral("跑；奔跑"), QStringLiteral("经营；管理"), QStringLiteral("运转；运行"),
        QStringLiteral("流动"), QStringLiteral("竞选"), QStringLiteral("延续") };
    QList<TranslationMeaning> meanings;
    for (int sense = 0; sense < senses; ++sense)
        meanings.append(TranslationMeaning { QStringLiteral("v."), glosses.at(sense % glosses.size()) });
    result.meanings = meanings;
    return result;
}

// The model over fakes for every service, built before the loader so the screen never outlives it.
struct CardStripHarness {
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    test::FakeChatStream chat;
    test::FakeTranslation translation;
    test::FakeMobileCapture uploads;
    test::FakeLibrary library;
    test::FakeCrashReporter reporter;
    test::ManualClock clock;
    test::LogCapture log;
    ChatViewModel model { chat, &translation, &uploads, &library, nullptr, nullptr, defaults, reporter, clock };
    test::ChatCardPlayback playback { defaults };
};

class ChatWordCardLayerTest : public CardStripHarness, public test::DesignSystemQmlTest {
protected:
    CardStripHarness &h = *this;
    QQuickItem *screen = nullptr;

    ChatWordCardLayerTest()
    {
        h.library.groups = { test::libraryGroup(QStringLiteral("g1"), QStringLiteral("收集箱")),
            test::libraryGroup(QStringLiteral("g2"), QStringLiteral("雅思核心词")),
            test::libraryGroup(QStringLiteral("g3"), QStringLiteral("美剧台词")) };
    }

    void load()
    {
        screen = loader.loadItem(QUrl(QStringLiteral("qrc:/Lexo/Features/Chat/AgentRootView.qml")),
            { { QStringLiteral("viewModel"), QVariant::fromValue(&h.model) } }, 900, 640);
        ASSERT_TRUE(screen);
        drawn();
    }
    void drawn()
    {
        test::settle();
        QQuickTest::qWaitForPolish(loader.window(), 2000);
        test::settle();
    }
    template <typename T = QQuickItem> T *item(const QString &name) const
    {
        return loader.find<T>(name);
    }
    void open(const QString &word) { h.model.openWord(word); }
    void answer(const TranslateResult &result)
    {
        h.translation.streams.last().push(QuickTranslateStreamEvent::done(result));
        drawn();
    }
    void openLoaded(const QString &word, int senses = 2)
    {
        open(word);
        answer(stripResult(word, senses));
    }
    // Settles every running opacity fade and scroll.
    void rest() { QTest::qWait(400); }
    void hoverStrip()
    {
        auto *strip = item(QStringLiteral("cardStrip"));
        ASSERT_TRUE(strip);
        QTest::mouseMove(loader.window(), strip->mapToScene(QPointF(strip->width() / 2, 40)).toPoint());
        rest();
    }
    [[nodiscard]] qreal opacityOf(const QString &name) const { return item(name)->opacity(); }
    [[nodiscard]] QQuickItem *shownCard() const
    {
        return item(QStringLiteral("wordCard_%1").arg(h.model.wordIndexValue()));
    }
    // The first item named `name` inside the shown card.
    [[nodiscard]] QQuickItem *inCard(const QString &name) const
    {
        return findIn(shownCard(), name);
    }
    static QQuickItem *findIn(QQuickItem *root, const QString &name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }
};

TEST_F(ChatWordCardLayerTest, TheStripShowsEachLookupStateAndRetriesAFailedOne)
{
    load();
    EXPECT_FALSE(item(QStringLiteral("wordCardLayer"))->isVisible());
    EXPECT_EQ(item(QStringLiteral("wordCardLayer"))->height(), 0);

    open(QStringLiteral("serendipity"));
    drawn();
    ASSERT_TRUE(item(QStringLiteral("wordCardLayer"))->isVisible());
    EXPECT_TRUE(inCard(QStringLiteral("cardSkeleton"))->isVisible());
    EXPECT_EQ(inCard(QStringLiteral("heroText")) != nullptr, true);
    capture(QStringLiteral("cardLoading"));

    h.translation.streams.last().push(QuickTranslateStreamEvent::error(QStringLiteral("boom"), std::nullopt));
    drawn();
    EXPECT_TRUE(inCard(QStringLiteral("cardFailure"))->isVisible());
    EXPECT_FALSE(inCard(QStringLiteral("cardClose"))->isVisible()) << "only a loaded card has a close button";
    capture(QStringLiteral("cardFailed"));

    loader.click(inCard(QStringLiteral("cardRetry")));
    drawn();
    EXPECT_EQ(h.translation.queries, (QStringList { "serendipity", "serendipity" }));
    answer(stripResult(QStringLiteral("serendipity"), 4));
    rest();
    EXPECT_TRUE(inCard(QStringLiteral("cardContent"))->isVisible());
    EXPECT_EQ(inCard(QStringLiteral("frequencyBadge"))->property("visible").toBool(), true);
    capture(QStringLiteral("cardLoaded"));
}

} // namespace
} // namespace lexo
