/*
 * Turns a word, its live or fixed detail, a module list and tag preferences into the ready-to-draw
 * content of the spelling panel. Each setter ignores an equal value; otherwise it stores the new
 * one, emits inputsChanged and calls refresh(), which recomputes the whole output from all inputs.
 * A live detail model also triggers refresh() through its own property notifications. The result
 * is compared with the previous one, and shownChanged goes out only when something differs.
 */
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoViewFormat.h"

#include "LexoCards/CardValues.h"
#include "LexoFeatures/Library/LibraryWordItem.h"
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoFormat.h"
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoModule.h"
#include "LexoFeatures/WordDetail/DetailSections.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QVariantMap>

namespace lexo {

SpellingInfoViewFormat::SpellingInfoViewFormat(QObject *parent)
    : QObject(parent)
{
}

void SpellingInfoViewFormat::setWord(const QVariant &word)
{
    if (word == m_word)
        return;
    m_word = word;
    Q_EMIT inputsChanged();
    refresh();
}

void SpellingInfoViewFormat::setDetail(WordDetailViewModel *detail)
{
    if (detail == m_detail)
        return;
    // The previous model may live on, so its connections are cut first; otherwise its later
    // changes would still trigger refreshes here.
    for (const QMetaObject::Connection &connection : std::as_const(m_detailConnections))
        disconnect(connection);
    m_detailConnections.clear();
    m_detail = detail;
    if (detail) {
        // Every field, the streaming flag and the error announce their changes; one refresh follows each.
        const QMetaMethod refreshSlot = metaObject()->method(metaObject()->indexOfMethod("refresh()"));
        const QMetaObject *meta = detail->metaObject();
        // Starting at propertyOffset() leaves out inherited properties such as objectName.
        // Properties that share a notify signal are each connected, so one emission can run
        // refresh() several times; the comparison at its end absorbs the repeats.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.hasNotifySignal())
                m_detailConnections.append(connect(detail, property.notifySignal(), this, refreshSlot));
        }
        // QPointer already reads null when destroyed is emitted, so this refresh runs without live
        // detail instead of touching a dying model.
        m_detailConnections.append(connect(detail, &QObject::destroyed, this, &SpellingInfoViewFormat::refresh));
    }
    Q_EMIT inputsChanged();
    refresh();
}

void SpellingInfoViewFormat::setStaticDetail(const QVariant &detail)
{
    if (detail == m_staticDetail)
        return;
    m_staticDetail = detail;
    Q_EMIT inputsChanged();
    refresh();
}

void SpellingInfoViewFormat::setModules(const QStringList &modules)
{
    if (modules == m_modules)
        return;
    m_modules = modules;
    Q_EMIT inputsChanged();
    refresh();
}

void SpellingInfoViewFormat::setTagPrefs(const CardTagPrefsItem &prefs)
{
    if (prefs == m_tagPrefs)
        return;
    m_tagPrefs = prefs;
    Q_EMIT inputsChanged();
    refresh();
}

// Copies field by field: a new field of CaptureDetail needs a line here as well, or the live
// model's value stays out of the panel.
CaptureDetail SpellingInfoViewFormat::fieldsOf(const WordDetailViewModel &detail)
{
    CaptureDetail fields;
    fields.exampleSentence = detail.exampleSentence();
    fields.exampleSentenceTranslation = detail.exampleSentenceTranslation();
    fields.collocations = detail.collocations();
    fields.synonyms = detail.synonyms();
    fields.etymology = detail.etymology();
    fields.usageNotes = detail.usageNotes();
    fields.learnerTraps = detail.learnerTraps();
    fields.grammarPattern = detail.grammarPattern();
    fields.similarPhrases = detail.similarPhrases();
    fields.pronunciationTips = detail.pronunciationTips();
    fields.variations = detail.variations();
    return fields;
}

void SpellingInfoViewFormat::refresh()
{
    // A null or unrelated QVariant yields a default-constructed item, so a missing word takes the
    // same path as a real one.
    const LibraryWordItem item = m_word.value<LibraryWordItem>();
    const LibraryWordResponse &word = item.word();
    QList<SpellingInfoModule> layout;
    // A name that matches no module is skipped, so an unknown entry costs only itself and not the
    // layout.
    for (const QString &name : std::as_const(m_modules)) {
        if (const std::optional<SpellingInfoModule> module = fromRawValue<SpellingInfoModule>(name))
            layout.append(*module);
    }

    Shown shown;
    for (const SpellingInfoModule module : SpellingInfoFormat::headModules(layout)) {
        const QVariantMap row { { QStringLiteral("part"), int(module) }, { QStringLiteral("name"), rawValue(module) } };
        // The first occurrence keeps its place: tags, target, tags gives tags, target.
        if (!shown.headModules.contains(row))
            shown.headModules.append(row);
    }
    shown.meaningLine = SpellingInfoFormat::meaningLine(word);
    shown.tagChips = CardValues::tagObjects(SpellingInfoFormat::tagChips(word, m_tagPrefs.byType()));
    // The type is compared in upper case, and a missing token list counts as empty. In all other
    // cases stress stays an invalid QVariant.
    if (word.contentType.toUpper() == u"SENTENCE" && !word.stressTokens.value_or(QList<StressToken>()).isEmpty())
        shown.stress = item.stressTokens();

    const QList<DetailFieldSpec> specs = SpellingInfoFormat::detailFieldSpecs(layout);
    // Left unset without a model, which card() can tell apart from a model whose fields are still
    // empty.
    std::optional<SpellingInfoFormat::LiveDetail> live;
    if (m_detail)
        live = SpellingInfoFormat::LiveDetail { fieldsOf(*m_detail), m_detail->isStreaming(),
            m_detail->streamError() != nullptr };
    const std::optional<CaptureDetail> fixed = m_staticDetail.canConvert<CaptureDetail>()
        ? std::optional<CaptureDetail>(m_staticDetail.value<CaptureDetail>())
        : std::nullopt;
    const CaptureDetail detail = SpellingInfoFormat::effectiveDetail(
        word, live ? std::optional<CaptureDetail>(live->fields) : std::nullopt, fixed);
    shown.sections = DetailSections::rows(detail, specs);
    const SpellingInfoFormat::Card card = SpellingInfoFormat::card(!specs.isEmpty(), !shown.sections.isEmpty(), live);
    shown.cardShown = card.shown;
    // Maps the formatter's status to the enum registered for QML; whatever is neither loading nor
    // error becomes none.
    shown.cardStatus = card.status == SpellingInfoFormat::Status::loading ? CardStatus::loading
        : card.status == SpellingInfoFormat::Status::error                ? CardStatus::error
                                                                          : CardStatus::none;
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

} // namespace lexo
