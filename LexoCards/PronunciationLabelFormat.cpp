/*
 * Turns loosely typed QML inputs into the badge, rich text and playing flag of a pronunciation
 * label. A setter stores its input and asks the build gate whether to emit inputChanged now or
 * leave it to componentComplete. That signal drives recompute, which parses the raw values, gets a
 * status from PronunciationText and builds a fresh Shown. The result replaces the stored one, and
 * outputChanged follows, only when the two differ.
 */
#include "LexoCards/PronunciationLabelFormat.h"

#include "LexoCards/CardValues.h"
#include "LexoCards/IPAStressText.h"
#include "domain/word/PronunciationText.h"

#include <utility>

namespace lexo {
namespace {

// Absent values give nullopt, a string gives a single transcription, and the rest is read as a map
// by accent code. Map entries that are not strings are dropped, so a map with a string under en-US
// and a number under en-GB keeps only the first. A value that cannot become a map ends as an empty
// string map, not as nullopt.
std::optional<Pronunciation> readPronunciation(const QVariant &value)
{
    if (CardValues::isAbsent(value))
        return std::nullopt;
    const std::optional<QString> text = CardValues::optionalString(value);
    if (text)
        return Pronunciation::string(*text);
    QMap<QString, QString> texts;
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            texts.insert(it.key(), it.value().toString());
    }
    return Pronunciation::stringMap(texts);
}

// A missing key reads as an empty string or false, so a partial entry still yields a token and
// keeps its place in the sentence.
QList<SentenceToken> readSentenceTokens(const QVariant &value)
{
    QList<SentenceToken> tokens;
    for (const QVariantMap &map : CardValues::maps(value)) {
        SentenceToken token;
        token.word = map.value(QStringLiteral("word")).toString();
        token.ipaUS = map.value(QStringLiteral("ipaUS")).toString();
        token.ipaGB = map.value(QStringLiteral("ipaGB")).toString();
        token.linkUS = map.value(QStringLiteral("linkUS")).toBool();
        token.linkGB = map.value(QStringLiteral("linkGB")).toBool();
        token.stressed = map.value(QStringLiteral("stressed")).toBool();
        tokens.append(token);
    }
    return tokens;
}

} // namespace

PronunciationLabelFormat::PronunciationLabelFormat(QObject *parent)
    : QObject(parent)
{
    // Runs inside the emit, so outside a QML build the outputs are current by the time a setter
    // returns.
    connect(this, &PronunciationLabelFormat::inputChanged, this, &PronunciationLabelFormat::recompute,
        Qt::DirectConnection);
    // Evaluates the default inputs, as no setter has announced anything yet.
    recompute();
}

Accent PronunciationLabelFormat::accent(const QString &accentRaw)
{
    return fromRawValue<Accent>(accentRaw).value_or(Accent::enUS);
}

// Both texts are brought to NFC, so an é stored as one code point matches an e followed by a
// combining accent. An idle player has no utterance and matches nothing, not even an empty label
// text.
bool PronunciationLabelFormat::isPlaying(const std::optional<QString> &currentUtterance, const QString &utterance)
{
    return currentUtterance
        && currentUtterance->normalized(QString::NormalizationForm_C)
        == utterance.normalized(QString::NormalizationForm_C);
}

QList<IPAWordToken> PronunciationLabelFormat::words(const QList<SentenceToken> &tokens, const QString &accentRaw)
{
    const bool british = accent(accentRaw) == Accent::enGB;
    QList<IPAWordToken> words;
    words.reserve(tokens.size());
    for (const SentenceToken &token : tokens) {
        // The reading and its link flag must come from the same accent, because a token stores a
        // separate pair for each.
        words.append({ british ? token.ipaGB : token.ipaUS, token.stressed, british ? token.linkGB : token.linkUS });
    }
    return words;
}

QString PronunciationLabelFormat::html(const PronunciationStatus &status, const QList<SentenceToken> &tokens,
    const std::optional<QList<LexoStressSpec>> &stress, const QString &accentRaw, const QColor &liaisonColor)
{
    // When there are tokens, the runs take their stress from them, and both the status and the
    // stress list are left out.
    const QList<IPAStressText::Run> runs
        = tokens.isEmpty() ? IPAStressText::runs(status.ipa(), stress) : IPAStressText::runs(words(tokens, accentRaw));
    // name() gives the form #RRGGBB, so any transparency in the colour is dropped.
    return IPAStressText::html(runs, liaisonColor.name());
}

void PronunciationLabelFormat::setAccentRaw(const QString &accentRaw)
{
    if (m_accentRaw == accentRaw)
        return;
    m_accentRaw = accentRaw;
    noteInputChange();
}

void PronunciationLabelFormat::setValue(const QVariant &value)
{
    // The QVariant inputs are stored without a comparison: setting an equal value still
    // recomputes, and the check in recompute keeps it from reaching the output bindings.
    m_value = value;
    noteInputChange();
}

void PronunciationLabelFormat::setUtterance(const QString &utterance)
{
    if (m_utterance == utterance)
        return;
    m_utterance = utterance;
    noteInputChange();
}

void PronunciationLabelFormat::setStress(const QVariant &stress)
{
    m_stress = stress;
    noteInputChange();
}

void PronunciationLabelFormat::setSentenceTokens(const QVariant &tokens)
{
    m_sentenceTokens = tokens;
    noteInputChange();
}

void PronunciationLabelFormat::setCurrentUtterance(const QVariant &utterance)
{
    m_currentUtterance = utterance;
    noteInputChange();
}

void PronunciationLabelFormat::setLiaisonColor(const QColor &color)
{
    if (m_liaisonColor == color)
        return;
    m_liaisonColor = color;
    noteInputChange();
}

QString PronunciationLabelFormat::badge() const
{
    return m_shown.badge;
}

QString PronunciationLabelFormat::hint() const
{
    return PronunciationText::unsupportedHint();
}

QString PronunciationLabelFormat::html() const
{
    return m_shown.html;
}

bool PronunciationLabelFormat::playing() const
{
    return m_shown.playing;
}

void PronunciationLabelFormat::recompute()
{
    const PronunciationStatus status = PronunciationText::status(readPronunciation(m_value), accent(m_accentRaw));
    Shown shown;
    shown.badge = status.label() ? rawValue(*status.label()) : QString();
    switch (status.kind()) {
    case PronunciationStatus::Kind::hasIPA: {
        shown.status = Status::hasIPA;
        // Sentence words replace the transcription, which still decides whether anything shows.
        shown.html = html(status, readSentenceTokens(m_sentenceTokens), CardValues::stressList(m_stress), m_accentRaw,
            m_liaisonColor);
        break;
    }
    case PronunciationStatus::Kind::unsupported:
        // The html keeps its empty default in this case and the next.
        shown.status = Status::unsupported;
        break;
    case PronunciationStatus::Kind::noData:
        shown.status = Status::noData;
        break;
    }
    // Does not depend on the status: a label without a transcription still reports playing while
    // its utterance is spoken.
    shown.playing = isPlaying(CardValues::optionalString(m_currentUtterance), m_utterance);
    // Compared as a whole, so a change of playing alone also makes bindings on badge and html read
    // again.
    if (shown == m_shown)
        return;
    m_shown = std::move(shown);
    // A signal of its own, emitted once the outputs are current: QML bindings hear a signal before
    // any C++ slot, so outputs notified by inputChanged would be read before this ran.
    Q_EMIT outputChanged();
}

void PronunciationLabelFormat::classBegin()
{
    m_gate.begin();
}

void PronunciationLabelFormat::componentComplete()
{
    // Several inputs set during the build cost a single recompute here. If none was noted, the
    // constructor's recompute still holds and nothing is emitted.
    if (m_gate.complete())
        Q_EMIT inputChanged();
}

void PronunciationLabelFormat::noteInputChange()
{
    // Without a classBegin call, as for an object made in C++, the gate is open and each change is
    // announced at once.
    if (m_gate.note())
        Q_EMIT inputChanged();
}

} // namespace lexo
