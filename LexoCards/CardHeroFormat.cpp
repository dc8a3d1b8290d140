/*
 * Derives what a headword view draws from four stored inputs, computing each output afresh on
 * every read instead of caching it. A setter stores its value and calls noteInputChange, where the
 * build gate decides whether inputChanged goes out now or waits for componentComplete. The
 * constructor chains inputChanged to outputChanged, so one signal makes the bound outputs re-read.
 */
#include "LexoCards/CardHeroFormat.h"

#include "LexoCards/CardHero.h"
#include "LexoCards/CardValues.h"
#include "LexoDesignSystem/tokens/LexoTextStyle.h"

#include <utility>

namespace lexo {

CardHeroFormat::CardHeroFormat(QObject *parent)
    : QObject(parent)
{
    connect(this, &CardHeroFormat::inputChanged, this, &CardHeroFormat::outputChanged);
}

void CardHeroFormat::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    noteInputChange();
}

void CardHeroFormat::setStress(const QVariant &stress)
{
    // No equality test as in the other setters: assigning an equal list notifies again.
    m_stress = stress;
    noteInputChange();
}

void CardHeroFormat::setStrongColor(const QColor &color)
{
    if (m_strongColor == color)
        return;
    m_strongColor = color;
    noteInputChange();
}

void CardHeroFormat::setSoftColor(const QColor &color)
{
    if (m_softColor == color)
        return;
    m_softColor = color;
    noteInputChange();
}

QString CardHeroFormat::styleName() const
{
    return CardHero::style(m_text).name;
}

int CardHeroFormat::fontSize() const
{
    return CardHero::style(m_text).size;
}

int CardHeroFormat::lineHeight() const
{
    return CardHero::style(m_text).lineHeight;
}

int CardHeroFormat::overhangOf(const QString &text)
{
    const auto &style = CardHero::style(text);
    // The conversion to int cuts a fraction toward zero: 3.8 would become 3.
    return int(
        LexoTextStyle { double(style.size), double(style.lineHeight), QFont::DemiBold, style.tracking }.overhang());
}

int CardHeroFormat::overhang() const
{
    return overhangOf(m_text);
}

qreal CardHeroFormat::tracking() const
{
    return CardHero::style(m_text).tracking;
}

bool CardHeroFormat::stressed() const
{
    const auto stress = CardValues::stressList(m_stress);
    // A list that is present but empty counts as unstressed. html() makes the same test to choose
    // the plain form, so the two must change together.
    return stress && !stress->isEmpty();
}

QString CardHeroFormat::html() const
{
    const auto stress = CardValues::stressList(m_stress);
    if (!stress || stress->isEmpty())
        return CardHero::plainHtml(m_text);
    return CardHero::stressedHtml(*stress, m_strongColor.name(), m_softColor.name());
}

void CardHeroFormat::classBegin()
{
    m_gate.begin();
}

void CardHeroFormat::componentComplete()
{
    if (m_gate.complete())
        Q_EMIT inputChanged();
}

void CardHeroFormat::noteInputChange()
{
    if (m_gate.note())
        Q_EMIT inputChanged();
}

} // namespace lexo
