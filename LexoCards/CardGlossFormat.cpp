/*
 * Puts the CardGloss rules behind QML properties. A setter given a new value asks m_gate whether
 * inputChanged may go out now; a change held back while QML builds the object is announced from
 * componentComplete. That signal drives recompute, which converts the inputs, calls
 * CardGloss::content and stores the result, and outputChanged follows only if something differs.
 * The output getters just read what was stored.
 */
#include "LexoCards/CardGlossFormat.h"

#include "LexoCards/CardGloss.h"
#include "LexoCards/CardValues.h"

#include <utility>

namespace lexo {

CardGlossFormat::CardGlossFormat(QObject *parent)
    : QObject(parent)
{
    // Connected first, so recompute runs before handlers attached later, and those already read
    // fresh outputs when an input changes.
    connect(this, &CardGlossFormat::inputChanged, this, &CardGlossFormat::recompute);
    // Gives the outputs values that match the default inputs, without waiting for a first change.
    recompute();
}

void CardGlossFormat::setMeanings(const QVariant &meanings)
{
    if (m_meanings == meanings)
        return;
    m_meanings = meanings;
    noteInputChange();
}

void CardGlossFormat::setContentType(const QString &contentType)
{
    if (m_contentType == contentType)
        return;
    m_contentType = contentType;
    noteInputChange();
}

void CardGlossFormat::setFallbackTranslation(const QString &text)
{
    if (m_fallbackTranslation == text)
        return;
    m_fallbackTranslation = text;
    noteInputChange();
}

void CardGlossFormat::setFallbackPartOfSpeech(const QVariant &partOfSpeech)
{
    if (m_fallbackPartOfSpeech == partOfSpeech)
        return;
    m_fallbackPartOfSpeech = partOfSpeech;
    noteInputChange();
}

void CardGlossFormat::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    noteInputChange();
}

bool CardGlossFormat::plain() const
{
    return m_plain;
}

QString CardGlossFormat::plainText() const
{
    return m_plainText;
}

QVariantList CardGlossFormat::rows() const
{
    return m_rows;
}

int CardGlossFormat::hiddenCount() const
{
    return m_hiddenCount;
}

QString CardGlossFormat::showMoreLabel() const
{
    // Derived from m_hiddenCount alone, so outputChanged covers it. With nothing hidden it still
    // reads "+0"; whether there is more to show is told by hiddenCount.
    return CardGloss::showMoreLabel(m_hiddenCount);
}

QVariantList CardGlossFormat::rowObjects(const QList<CardGloss::Row> &rows)
{
    QVariantList objects;
    objects.reserve(rows.size());
    for (const CardGloss::Row &row : rows) {
        // QML looks these keys up by name at run time, so a renamed key is not caught by the
        // compiler.
        objects.append(QVariantMap { { QStringLiteral("mark"), row.mark },
            { QStringLiteral("partOfSpeech"), row.partOfSpeech }, { QStringLiteral("translation"), row.translation } });
    }
    return objects;
}

void CardGlossFormat::recompute()
{
    const LexoGlossContentType type
        = fromRawValue<LexoGlossContentType>(m_contentType).value_or(LexoGlossContentType::word);
    const CardGloss::Content content = CardGloss::content(CardValues::meanings(m_meanings), type, m_fallbackTranslation,
        CardValues::optionalString(m_fallbackPartOfSpeech), m_expanded);
    const bool plain = content.kind == CardGloss::Content::Kind::plain;
    const QVariantList rows = rowObjects(content.rows);
    // The rows feed a repeater: handing it an equal list again would build its lines anew.
    if (plain == m_plain && content.plainText == m_plainText && int(content.hiddenCount) == m_hiddenCount
        && rows == m_rows)
        return;
    // All four results are stored before the one signal, so a handler never sees new rows beside
    // an old count.
    m_plain = plain;
    m_plainText = content.plainText;
    m_hiddenCount = int(content.hiddenCount);
    m_rows = rows;
    Q_EMIT outputChanged();
}

void CardGlossFormat::classBegin()
{
    m_gate.begin();
}

void CardGlossFormat::componentComplete()
{
    if (m_gate.complete())
        Q_EMIT inputChanged();
}

void CardGlossFormat::noteInputChange()
{
    if (m_gate.note())
        Q_EMIT inputChanged();
}

} // namespace lexo
