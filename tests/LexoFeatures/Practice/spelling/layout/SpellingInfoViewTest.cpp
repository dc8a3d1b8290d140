/*
 * Checks the practice info card first through its formatting helpers, without a window, and then
 * as a loaded view. In the view tests an event pushed into a fake stream passes through the
 * WordDetailViewModel and appears as a section, a loading placeholder or an error row. show() has
 * to run before stream(), because it creates the model that stream() starts. The test then drives
 * that stream by its index in the preview's list, which gains an entry with each request and so
 * also reveals a retry.
 */
#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Library/LibraryWordItem.h"
#include "LexoFeatures/Practice/PracticeFakes.h"
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoFormat.h"
#include "LexoFeatures/WordDetail/WordDetailViewModel.h"
#include "domain/errors/NetworkError.h"
#include "support/FakeEventStream.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeAudioPlayback.h"

#include "LexoPlatform/SettingsUserDefaults.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

using Module = SpellingInfoModule;

// The id is derived from the content, so two words with the same content also share an id. The
// type is a free string because the tests vary both its value and its letter case.
LibraryWordResponse infoWord(const QString &content, const QString &type = QStringLiteral("WORD"))
{
    LibraryWordResponse word = libWord(QStringLiteral("id-") + content, content);
    word.contentType = type;
    return word;
}

// Only the list key is filled in, and the chip labels expected below are those same keys.
LexiconTag infoTag(const QString &key)
{
    LexiconTag tag;
    tag.listKey = key;
    return tag;
}

// The part of speech may be absent or an empty string. The meaning line treats both alike and puts
// nothing before the translation.
LibraryMeaning infoMeaning(std::optional<QString> partOfSpeech, const QString &translation)
{
    return LibraryMeaning { std::move(partOfSpeech), translation, std::nullopt };
}

TEST(SpellingInfoFormatTest, TheMeaningLineJoinsTheTranslatedMeaningsElseThePrimaryTranslation)
{
    // A part of speech is followed by one space, and meanings are joined by a dot with two spaces
    // on either side. In the second case "v." disappears together with its empty translation, and
    // the remaining meaning keeps the primary "x" from being used. The primary counts only when no
    // meaning yields text, and with neither the line is empty.
    const struct {
        const char *name;
        QList<LibraryMeaning> meanings;
        std::optional<QString> primary;
        QString line;
    } cases[] = {
        { "pos and plain",
            { infoMeaning(QStringLiteral("n."), QStringLiteral("苹果")),
                infoMeaning(std::nullopt, QStringLiteral("苹果树")) },
            std::nullopt, QStringLiteral("n. 苹果  ·  苹果树") },
        { "empty translation skipped",
            { infoMeaning(QStringLiteral("v."), QString()), infoMeaning(QStringLiteral(""), QStringLiteral("跑")) },
            QStringLiteral("x"), QStringLiteral("跑") },
        { "primary as fallback", {}, QStringLiteral("苹果"), QStringLiteral("苹果") },
        { "nothing", {}, std::nullopt, QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LibraryWordResponse word = infoWord(QStringLiteral("apple"));
        word.meanings = c.meanings;
        word.primaryTranslation = c.primary;
        EXPECT_EQ(SpellingInfoFormat::meaningLine(word), c.line);
    }
}

TEST(SpellingInfoFormatTest, TagChipsFollowTheTypesPreferencesAtMostTwoAndNoneForASentence)
{
    // Words have cet4 switched on and ielts switched off, while phrases only have ielts switched
    // on. The same five tags thus give different chips for each type.
    CardTagPrefsByType prefs;
    prefs.word = { CardTagPref::make(QStringLiteral("cet4"), true), CardTagPref::make(QStringLiteral("ielts"), false) };
    prefs.phrase = { CardTagPref::make(QStringLiteral("ielts"), true) };
    const QList<LexiconTag> tags = { infoTag(QStringLiteral("ielts")), infoTag(QStringLiteral("cet4")),
        infoTag(QStringLiteral("a")), infoTag(QStringLiteral("b")), infoTag(QStringLiteral("c")) };
    // For a word, ielts is dropped and cet4 and a are the first two left, so b and c are cut off.
    // For a phrase, ielts stays and cet4, which has no preference there, follows it. An unknown
    // type uses the word preferences. The mixed spellings show that the letter case of the type
    // does not matter.
    const struct {
        const char *type;
        QStringList labels;
    } cases[] = {
        { "WORD", { "cet4", "a" } },
        { "phrase", { "ielts", "cet4" } },
        { "OTHER", { "cet4", "a" } },
        { "Sentence", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        LibraryWordResponse word = infoWord(QStringLiteral("apple"), QString::fromLatin1(c.type));
        word.tags = tags;
        QStringList labels;
        for (const LexoTagSpec &chip : SpellingInfoFormat::tagChips(word, prefs))
            labels.append(chip.label);
        EXPECT_EQ(labels, c.labels);
    }
}

TEST(SpellingInfoFormatTest, TheEffectiveDetailPrefersTheFixedThenTheLiveThenTheStoredFields)
{
    LibraryWordResponse word = infoWord(QStringLiteral("apple"));
    word.exampleSentence = QStringLiteral("An apple a day.");
    word.collocations = QStringList { QStringLiteral("apple pie") };
    word.etymology = QStringLiteral("Old English");

    CaptureDetail live;
    // The live sentence is set but empty, which must count the same as having none, or a stream
    // that has delivered no text yet would hide the stored sentence.
    live.exampleSentence = QString();
    live.etymology = QStringLiteral("from æppel");
    live.grammarPattern = QStringLiteral("n.");
    // The merge is made field by field: the sentence and collocations come from the word, the
    // etymology from the live detail that overrides the stored one, and the grammar pattern from
    // the live detail alone.
    const CaptureDetail merged = SpellingInfoFormat::effectiveDetail(word, live, std::nullopt);
    EXPECT_EQ(merged.exampleSentence, QStringLiteral("An apple a day.")) << "an empty live sentence falls back";
    EXPECT_EQ(merged.collocations, QStringList { QStringLiteral("apple pie") });
    EXPECT_EQ(merged.etymology, QStringLiteral("from æppel"));
    EXPECT_EQ(merged.grammarPattern, QStringLiteral("n."));

    // Without a live detail only the stored fields remain, and a field the word does not have
    // stays unset.
    const CaptureDetail none = SpellingInfoFormat::effectiveDetail(word, std::nullopt, std::nullopt);
    EXPECT_EQ(none.etymology, QStringLiteral("Old English"));
    EXPECT_FALSE(none.grammarPattern);

    CaptureDetail fixed;
    fixed.synonyms = { QStringLiteral("fruit") };
    // A fixed detail is taken whole and not merged. It has synonyms only, and nothing from the
    // word or the live detail is added to it.
    EXPECT_EQ(SpellingInfoFormat::effectiveDetail(word, live, fixed), fixed);
}

TEST(SpellingInfoFormatTest, ContentIsCheckedForTheLayoutsSectionsOnlyAndNothingIsTrimmed)
{
    // Three modules give two specs, because target has no detail field behind it. The specs follow
    // the order of the layout.
    const QList<DetailFieldSpec> specs
        = SpellingInfoFormat::detailFieldSpecs({ Module::target, Module::example, Module::grammarPattern });
    ASSERT_EQ(specs.size(), 2);
    EXPECT_EQ(specs.at(0).key, QStringLiteral("example_sentence"));
    EXPECT_EQ(specs.at(1).key, QStringLiteral("grammar_pattern"));
    EXPECT_TRUE(SpellingInfoFormat::detailFieldSpecs({ Module::target, Module::meaning }).isEmpty());

    CaptureDetail detail;
    detail.exampleSentenceTranslation = QStringLiteral("一天一苹果");
    detail.synonyms = { QStringLiteral("fruit") };
    // Neither value counts here: a translation needs its sentence, and synonyms are not among the
    // layout's specs.
    EXPECT_FALSE(SpellingInfoFormat::hasDetailContent(specs, detail)) << "a translation alone, a hidden module";
    detail.exampleSentence = QStringLiteral(" ");
    // A single space is enough to count as content, since the check does not trim.
    EXPECT_TRUE(SpellingInfoFormat::hasDetailContent(specs, detail));
    // Without specs there is nothing to look for, so even a filled detail reports no content.
    EXPECT_FALSE(SpellingInfoFormat::hasDetailContent({}, detail));
}

TEST(SpellingInfoFormatTest, TheCardShowsContentALoadOrAFailureAndNothingElse)
{
    using Status = SpellingInfoFormat::Status;
    using Live = SpellingInfoFormat::LiveDetail;
    // The two flags in Live stand for streaming and failed, and a Card pairs visibility with a
    // status. A layout without detail modules hides the card whatever else is set. Otherwise a
    // failure shows the error with or without content, and streaming shows the placeholder only
    // until there is content. In the remaining cases, including no live detail at all, the card is
    // visible exactly when it has content.
    const struct {
        const char *name;
        bool detailModules;
        bool content;
        std::optional<Live> live;
        SpellingInfoFormat::Card card;
    } cases[] = {
        { "streaming, nothing yet", true, false, Live { {}, true, false }, { true, Status::loading } },
        { "streaming, some content", true, true, Live { {}, true, false }, { true, Status::none } },
        { "done with content", true, true, Live { {}, false, false }, { true, Status::none } },
        { "done without content", true, false, Live { {}, false, false }, { false, Status::none } },
        { "failed with content", true, true, Live { {}, false, true }, { true, Status::error } },
        { "failed without content", true, false, Live { {}, false, true }, { true, Status::error } },
        { "no detail modules", false, false, Live { {}, true, true }, { false, Status::none } },
        { "fixed detail only", true, true, std::nullopt, { true, Status::none } },
        { "no model, no content", true, false, std::nullopt, { false, Status::none } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpellingInfoFormat::card(c.detailModules, c.content, c.live), c.card);
    }
}

// The default modules include collocations but not etymology, and the streaming test relies on
// that difference. The view's width of 520 leaves 20 pixels on each side of the 560 wide scene.
const QByteArray infoScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice
import Lexo.Features.WordDetail

Rectangle {
    required property var word
    property WordDetailViewModel detail: null
    property var modules: ["target", "meaning", "phonetic", "tags", "example", "collocations"]
    property string spoken: ""
    width: 560
    height: 520
    color: LexoColor.background

    SpellingInfoView {
        objectName: "infoView"
        x: 20
        y: 20
        width: 520
        word: parent.word
        detail: parent.detail
        modules: parent.modules
        onSpeak: text => parent.spoken = text
    }
}
)";

// A preview service whose streams the test drives.
class SpellingInfoDrivenPreview final : public PreviewStreaming {
public:
    // Holds one entry for each previewStream call, in call order. Tests push events or failures
    // through an entry, and the size tells how often the model asked for a stream.
    QList<FakeEventStream<PreviewStreamEvent>> streams;

    // The fake is stored before its stream is handed out, so the test keeps the sending end while
    // the model reads the other.
    QCoro::Task<PreviewEventStream> previewStream(
        QString, QString, std::optional<QList<LibraryMeaning>>, std::optional<QString>) override
    {
        streams.append(FakeEventStream<PreviewStreamEvent>());
        co_return streams.last().stream();
    }
    // Both detail lookups answer with nothing, so the only live content the model can receive is
    // what a test pushes into a stream.
    QCoro::Task<std::optional<CachedDetailFetch>> fetchDetail(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<CachedDetailFetch>> cachedDetail(QString) override { co_return std::nullopt; }
    void prime(QList<QString>) override { }
};

// Takes the raw field key and whatever JSON the field carries, for example a string for etymology
// and an array for collocations.
PreviewStreamEvent infoField(const char *name, const QJsonValue &value)
{
    return PreviewStreamEvent::field(PreviewFieldName(QString::fromLatin1(name)), value);
}

// As the first base of the fixture, these members are built before the QML loader and destroyed
// after it, so the scene never outlives the model it is bound to. The detail model comes last
// because it borrows the preview and has to be destroyed before it.
struct SpellingInfoViewParts {
    TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    FakeAudioPlayback player;
    PlaybackUtterance utterance { player };
    AudioAccentSetting accent { defaults };
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
    SpellingInfoDrivenPreview preview;
    std::unique_ptr<WordDetailViewModel> detail;
};

class SpellingInfoViewTest : public SpellingInfoViewParts, public DesignSystemQmlTest {
protected:
    // Creates a new detail model for the word and loads the scene with it, but starts no stream.
    // The model remains owned by the fixture, and the scene receives only a pointer.
    QQuickItem *show(const LibraryWordResponse &word, const QStringList &modules = {})
    {
        detail = std::make_unique<WordDetailViewModel>(word, preview);
        QVariantMap properties { { "word", QVariant::fromValue(LibraryWordItem(word)) },
            { "detail", QVariant::fromValue(detail.get()) } };
        // An empty list means "use the scene's default modules", so this helper cannot load a
        // layout without any module.
        if (!modules.isEmpty())
            properties.insert(QStringLiteral("modules"), modules);
        QQuickItem *root = loader.loadItemText(infoScene, properties, 560, 520);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        settle();
        return root;
    }
    // False covers both an item that does not exist and one that is invisible, so a check does not
    // depend on whether the view unloads a row or merely hides it.
    bool shows(const char *name) const
    {
        QQuickItem *found = loader.find<QQuickItem>(QString::fromLatin1(name));
        return found && found->isVisible();
    }
    // The visible items below `root` whose name starts with `prefix`, in tree order.
    static QList<QQuickItem *> visibleBelow(QQuickItem *root, const QString &prefix)
    {
        // Visits a parent before its children and skips everything below an invisible item.
        // Nothing is lost by that, because in Qt Quick the children of an invisible item are not
        // visible either. A null root gives an empty list.
        QList<QQuickItem *> found;
        if (!root || !root->isVisible())
            return found;
        if (root->objectName().startsWith(prefix))
            found.append(root);
        for (QQuickItem *child : root->childItems())
            found.append(visibleBelow(child, prefix));
        return found;
    }
    QList<QQuickItem *> visible(const QString &prefix) const
    {
        return visibleBelow(loader.window()->contentItem(), prefix);
    }
    // The section keys the card draws, top to bottom.
    QStringList sectionKeys() const
    {
        QStringList keys;
        // The prefix "detailSection_" is 14 characters long, so cutting them turns
        // "detailSection_collocations" into "collocations".
        for (QQuickItem *item : visible(QStringLiteral("detailSection_")))
            keys.append(item->objectName().mid(14));
        return keys;
    }
    // Starts the model's stream and requires it to be the first and only request, so the tests can
    // use index 0 afterwards. It can therefore serve only once in a test.
    void stream()
    {
        detail->startStream();
        settle();
        ASSERT_EQ(preview.streams.size(), 1);
    }
};

TEST_F(SpellingInfoViewTest, WhileStreamingThePlaceholderStaysUntilAShownModuleHasContent)
{
    // The word has meanings but no stored detail fields. The card therefore has no content of its
    // own, and the placeholder depends on the stream alone.
    LibraryWordResponse word = infoWord(QStringLiteral("apple"));
    word.meanings = QList<LibraryMeaning> { infoMeaning(QStringLiteral("n."), QStringLiteral("苹果")),
        infoMeaning(std::nullopt, QStringLiteral("苹果树")) };
    show(word);
    stream();
    EXPECT_TRUE(shows("spellingInfoCard"));
    EXPECT_TRUE(shows("spellingInfoLoading"));
    EXPECT_TRUE(sectionKeys().isEmpty());
    // The meaning line comes from the word and not from the stream, so it is already complete
    // while the card is loading.
    EXPECT_EQ(loader.find<QQuickItem>(QStringLiteral("spellingInfoMeaning"))->property("text").toString(),
        QStringLiteral("n. 苹果  ·  苹果树"));
    capture(QStringLiteral("loading"));

    preview.streams[0].push(infoField("etymology", QStringLiteral("Old English æppel")));
    settle();
    EXPECT_TRUE(shows("spellingInfoLoading")) << "a field of a module the layout leaves out";
    // The stream is still open after this event. One field of a shown module is enough to replace
    // the placeholder with its section.
    preview.streams[0].push(
        infoField("collocations", QJsonArray { QStringLiteral("apple pie"), QStringLiteral("apple tree") }));
    settle();
    EXPECT_FALSE(shows("spellingInfoLoading"));
    EXPECT_EQ(sectionKeys(), QStringList { QStringLiteral("collocations") });
    capture(QStringLiteral("streamed"));
}

TEST_F(SpellingInfoViewTest, AFailureWithoutContentShowsOnlyTheErrorRowWhoseRetryLoadsAgain)
{
    show(infoWord(QStringLiteral("apple")));
    stream();
    // The stream fails before any field arrives and the word has no stored detail, so the card
    // stays visible for the error row alone.
    preview.streams[0].fail(NetworkError::noConnection());
    settle();
    ASSERT_TRUE(detail->streamError());
    EXPECT_TRUE(shows("spellingInfoError"));
    EXPECT_FALSE(shows("spellingInfoLoading"));
    EXPECT_TRUE(sectionKeys().isEmpty());
    capture(QStringLiteral("failed"));

    loader.click(loader.find<QQuickItem>(QStringLiteral("spellingInfoRetry")));
    settle();
    // The second entry is the retry's own stream. Nothing has been pushed into it, so the error
    // gives way to the placeholder once more.
    EXPECT_EQ(preview.streams.size(), 2) << "retry streams again";
    EXPECT_FALSE(shows("spellingInfoError"));
    EXPECT_TRUE(shows("spellingInfoLoading"));
}

TEST_F(SpellingInfoViewTest, ALayoutWithoutDetailModulesShowsTheHeadRowsAlone)
{
    LibraryWordResponse word = infoWord(QStringLiteral("apple"));
    word.tags = QList<LexiconTag> { infoTag(QStringLiteral("cet4")), infoTag(QStringLiteral("ielts")),
        infoTag(QStringLiteral("toefl")) };
    word.primaryTranslation = QStringLiteral("苹果");
    // The example comes first in the layout; the head rows still lead.
    show(word,
        { QStringLiteral("example"), QStringLiteral("tags"), QStringLiteral("target"), QStringLiteral("meaning") });
    EXPECT_TRUE(shows("spellingInfoTags"));
    // The prefix also matches the row itself, "spellingInfoTags", which is why one is subtracted.
    // Three tags on the word still give two chips: three matches less the row.
    EXPECT_EQ(visible(QStringLiteral("spellingInfoTag")).size() - 1, 2) << "two chips in their row";
    QQuickItem *tags = loader.find<QQuickItem>(QStringLiteral("spellingInfoHead:tags"));
    QQuickItem *target = loader.find<QQuickItem>(QStringLiteral("spellingInfoHead:target"));
    // The layout lists tags before target, and the scene positions must follow. Mapping to the
    // scene makes the two rows comparable whatever their parents are.
    EXPECT_LT(tags->mapToScene({}).y(), target->mapToScene({}).y()) << "head rows keep the layout's order";
    capture(QStringLiteral("tagsAndWord"));

    // Replaces the modules on the loaded root, which is the first child of the window's content
    // item. The new layout has head rows only, so from here on neither streaming nor a failure may
    // bring up the card.
    loader.window()->contentItem()->childItems().first()->setProperty(
        "modules", QStringList { QStringLiteral("target"), QStringLiteral("meaning") });
    stream();
    EXPECT_FALSE(shows("spellingInfoCard")) << "no card while streaming";
    preview.streams[0].fail(NetworkError::noConnection());
    settle();
    EXPECT_FALSE(shows("spellingInfoCard")) << "nor after a failure";
}

TEST_F(SpellingInfoViewTest, ASentenceShowsNoTagChipsAndThePronunciationSpeaksTheWord)
{
    LibraryWordResponse word = infoWord(QStringLiteral("How are you?"), QStringLiteral("SENTENCE"));
    // The word does carry a tag and the default layout includes the tags module, so the missing
    // row below can only be due to the sentence type.
    word.tags = QList<LexiconTag> { infoTag(QStringLiteral("cet4")) };
    word.pronunciation = Pronunciation::fromJson(QJsonValue(QStringLiteral("/haʊ ɑː juː/")));
    show(word);
    EXPECT_FALSE(shows("spellingInfoTags"));
    ASSERT_TRUE(shows("spellingInfoPhonetic"));
    loader.click(loader.find<QQuickItem>(QStringLiteral("spellingInfoPhonetic")));
    // What is spoken is the word's content and not the phonetic text on the capsule that was
    // clicked.
    EXPECT_EQ(loader.window()->contentItem()->childItems().first()->property("spoken").toString(),
        QStringLiteral("How are you?"));
    capture(QStringLiteral("sentence"));
}

} // namespace
} // namespace lexo::test
