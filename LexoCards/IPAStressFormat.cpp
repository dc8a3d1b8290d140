/*
 * Holds the inputs of a transcription and renders them on each read of html(), with no cached
 * result. The inputs and html share one signal, so a change to an input makes bindings on html
 * re-evaluate.
 */
#include "LexoCards/IPAStressFormat.h"

#include "LexoCards/CardValues.h"
#include "LexoCards/IPAStressText.h"

namespace lexo {

IPAStressFormat::IPAStressFormat(QObject *parent)
    : QObject(parent)
{
}

void IPAStressFormat::setIpa(const QString &ipa)
{
    if (m_ipa == ipa)
        return;
    m_ipa = ipa;
    Q_EMIT inputChanged();
}

void IPAStressFormat::setStress(const QVariant &stress)
{
    m_stress = stress;
    Q_EMIT inputChanged();
}

void IPAStressFormat::setWords(const QVariant &words)
{
    m_words = words;
    Q_EMIT inputChanged();
}

void IPAStressFormat::setLiaisonColor(const QColor &color)
{
    if (m_liaisonColor == color)
        return;
    m_liaisonColor = color;
    Q_EMIT inputChanged();
}

QString IPAStressFormat::html() const
{
    // An empty word list still counts as given: it takes this branch, ignores ipa and yields just
    // the two slashes.
    if (const auto words = CardValues::wordTokens(m_words))
        return IPAStressText::html(IPAStressText::runs(*words), m_liaisonColor.name());
    return IPAStressText::html(IPAStressText::runs(m_ipa, CardValues::stressList(m_stress)), m_liaisonColor.name());
}

} // namespace lexo
