/*
 * Picks the transcription and badge for an accent by trying sources in a fixed order and returning
 * at the first usable one. The badge tells which source was used, so it can differ from the accent
 * asked for.
 */
#include "domain/word/PronunciationText.h"

#include <initializer_list>
#include <utility>

namespace lexo {
namespace {

using Lookup = std::initializer_list<std::pair<const char16_t *, AccentLabel>>;

} // namespace

QString PronunciationText::unsupportedHint()
{
    return QStringLiteral("暂无标准音标 · 听音频参考");
}

PronunciationStatus PronunciationText::status(const std::optional<Pronunciation> &pronunciation, Accent accent)
{
    // The two unsupported accents are settled before the data is looked at, so they give the hint
    // even when there is no pronunciation at all.
    if (accent == Accent::enAU)
        return PronunciationStatus::unsupported(AccentLabel::au);
    if (accent == Accent::enIN)
        return PronunciationStatus::unsupported(AccentLabel::ind);
    if (!pronunciation)
        return PronunciationStatus::noData();
    // "Usable" is present and not empty; a text of spaces counts.
    if (pronunciation->kind() == Pronunciation::Kind::string) {
        if (pronunciation->text().isEmpty())
            return PronunciationStatus::noData();
        // A single text names no accent, so it gets the US badge even for a British choice.
        return PronunciationStatus::hasIPA(pronunciation->text(), AccentLabel::us);
    }

    const QMap<QString, QString> &texts = pronunciation->texts();
    const Lookup american { { u"en-US", AccentLabel::us }, { u"default", AccentLabel::us },
        { u"en-GB", AccentLabel::uk } };
    const Lookup british { { u"en-GB", AccentLabel::uk }, { u"en-US", AccentLabel::us },
        { u"default", AccentLabel::us } };
    for (const auto &[key, label] : accent == Accent::enGB ? british : american) {
        // A missing key yields an empty string, so it is skipped like an empty entry. For enGB
        // with "en-GB" empty and only "default" filled, the third try returns the default text
        // with the US badge.
        const QString text = texts.value(QString::fromUtf16(key));
        if (!text.isEmpty())
            return PronunciationStatus::hasIPA(text, label);
    }
    // The map has no meaningful order; ours is walked in key order.
    for (const QString &text : texts) {
        if (!text.isEmpty())
            return PronunciationStatus::hasIPA(text, AccentLabel::us);
    }
    return PronunciationStatus::noData();
}

} // namespace lexo
