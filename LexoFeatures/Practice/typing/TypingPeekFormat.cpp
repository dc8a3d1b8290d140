/*
 * Derives what the peek shows from the practice's current item, its stream's cursor and the
 * accent. Both setters and both practice signals lead to recompute(), which picks a face, looks up
 * a chip for long items and emits shownChanged() only when a shown value differs.
 */
#include "LexoFeatures/Practice/typing/TypingPeekFormat.h"

#include <QStringList>

namespace lexo {

TypingPeekFormat::TypingPeekFormat(QObject *parent)
    : QObject(parent)
{
}

bool TypingPeekFormat::isLong(const PracticeItem &item)
{
    // Empty parts are skipped, so doubled spaces don't count as words: four words make an item
    // long, three don't.
    return item.contentType == u"SENTENCE" || item.target.split(u' ', Qt::SkipEmptyParts).size() > 3;
}

std::optional<TypingPeekFormat::Chip> TypingPeekFormat::chipFor(
    const PracticeItem &item, std::optional<qsizetype> wordIndex, const QString &accentRaw)
{
    if (!wordIndex || !item.source || !item.source->sentenceTokens)
        return std::nullopt;
    const QList<SentenceToken> &tokens = *item.source->sentenceTokens;
    if (*wordIndex < 0 || *wordIndex >= tokens.size())
        return std::nullopt;
    const SentenceToken &token = tokens.at(*wordIndex);
    // Any accent other than exactly "en-GB" gets the US IPA.
    return Chip { token.word, accentRaw == u"en-GB" ? token.ipaGB : token.ipaUS };
}

TypingPeekFormat::Face TypingPeekFormat::faceFor(const std::optional<PracticeItem> &item)
{
    if (!item)
        return Face::none;
    if (isLong(*item))
        return Face::longItem;
    return item->source ? Face::label : Face::speak;
}

void TypingPeekFormat::setPractice(PracticeViewModel *practice)
{
    if (m_practice == practice)
        return;
    // The old practice's handles are dropped first, or its signals would go on triggering
    // recompute() after the switch.
    disconnect(m_itemConnection);
    disconnect(m_streamConnection);
    m_practice = practice;
    if (practice) {
        m_itemConnection
            = connect(practice, &PracticeViewModel::currentItemChanged, this, &TypingPeekFormat::recompute);
        m_streamConnection = connect(practice, &PracticeViewModel::streamChanged, this, &TypingPeekFormat::recompute);
    }
    Q_EMIT inputsChanged();
    recompute();
}

void TypingPeekFormat::setAccentRaw(const QString &accentRaw)
{
    if (m_accentRaw == accentRaw)
        return;
    m_accentRaw = accentRaw;
    Q_EMIT inputsChanged();
    recompute();
}

void TypingPeekFormat::recompute()
{
    const std::optional<PracticeItem> item = m_practice ? m_practice->currentItem() : std::nullopt;
    const Face face = faceFor(item);
    const QString translation = item ? item->translation.value_or(QString()) : QString();
    std::optional<Chip> chip;
    if (item && face == Face::longItem) {
        // An item is present only when m_practice is set, so the pointer needs no second check
        // here.
        const std::optional<TypingStream> &stream = m_practice->stream();
        chip = chipFor(*item, stream ? std::optional(stream->wordIndexInChunk()) : std::nullopt, m_accentRaw);
    }
    const Chip shown = chip.value_or(Chip {});
    // The stream can change without moving the cursor to another word; stopping here spares QML
    // needless updates.
    if (face == m_face && translation == m_translation && shown == m_chip)
        return;
    m_face = face;
    m_translation = translation;
    m_chip = shown;
    Q_EMIT shownChanged();
}

} // namespace lexo
