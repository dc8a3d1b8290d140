/*
 * Answers voice questions from one fixed table of accent, series and gender. A second map, derived
 * from that table on first use, leads from a voice id back to its gender, so a voice added to the
 * table is known in both directions. Chinese voices and the labels are worked out without the
 * table.
 */
#include "domain/settings/VoiceCatalog.h"

#include <QHash>
#include <QMap>

namespace lexo {
namespace {

using Table = QMap<Accent, QMap<VoiceSeries, QMap<Gender, QString>>>;

// Built once on first use (a function-local static is initialised exactly once, thread-safely) and
// only read afterwards. Journey has only an American male voice; the other journey entries are the
// Neural2 voices of the same accent and gender.
const Table &table()
{
    static const Table voices = [] {
        Table t;
        // The male id comes before the female one in each call; both are plain strings, so a swap
        // would compile and also turn round the reverse lookup.
        const auto add = [&t](Accent accent, VoiceSeries series, const char *male, const char *female) {
            t[accent][series]
                = { { Gender::male, QString::fromLatin1(male) }, { Gender::female, QString::fromLatin1(female) } };
        };
        using A = Accent;
        using S = VoiceSeries;
        // The female id repeats the neural2 one below, so an id can occur under more than one
        // series.
        add(A::enUS, S::journey, "en-US-Journey-D", "en-US-Neural2-C");
        add(A::enUS, S::neural2, "en-US-Neural2-D", "en-US-Neural2-C");
        add(A::enUS, S::wavenet, "en-US-Wavenet-D", "en-US-Wavenet-C");
        add(A::enUS, S::standard, "en-US-Standard-A", "en-US-Standard-C");
        add(A::enGB, S::journey, "en-GB-Neural2-B", "en-GB-Neural2-A");
        add(A::enGB, S::neural2, "en-GB-Neural2-B", "en-GB-Neural2-A");
        add(A::enGB, S::wavenet, "en-GB-Wavenet-B", "en-GB-Wavenet-A");
        add(A::enGB, S::standard, "en-GB-Standard-B", "en-GB-Standard-A");
        add(A::enAU, S::journey, "en-AU-Neural2-B", "en-AU-Neural2-A");
        add(A::enAU, S::neural2, "en-AU-Neural2-B", "en-AU-Neural2-A");
        add(A::enAU, S::wavenet, "en-AU-Wavenet-B", "en-AU-Wavenet-A");
        add(A::enAU, S::standard, "en-AU-Standard-B", "en-AU-Standard-A");
        add(A::enIN, S::journey, "en-IN-Neural2-B", "en-IN-Neural2-A");
        add(A::enIN, S::neural2, "en-IN-Neural2-B", "en-IN-Neural2-A");
        add(A::enIN, S::wavenet, "en-IN-Wavenet-B", "en-IN-Wavenet-A");
        add(A::enIN, S::standard, "en-IN-Standard-B", "en-IN-Standard-A");
        return t;
    }();
    return voices;
}

// Every id of the table with its gender; no id stands under both genders.
const QHash<QString, Gender> &genderByVoiceId()
{
    static const QHash<QString, Gender> genders = [] {
        QHash<QString, Gender> g;
        for (const auto &bySeries : table())
            for (const auto &byGender : bySeries)
                for (auto it = byGender.cbegin(); it != byGender.cend(); ++it)
                    g.insert(it.value(), it.key());
        return g;
    }();
    return genders;
}

} // namespace

QString VoiceCatalog::voiceId(Accent accent, VoiceSeries series, Gender gender)
{
    // A missing accent or series yields an empty map, so the lookup runs on to the default instead
    // of failing. For enGB, journey and male it gives "en-GB-Neural2-B".
    return table().value(accent).value(series).value(gender, defaultVoiceId);
}

QString VoiceCatalog::chineseVoiceId(Gender gender)
{
    // These two ids stand outside the table and depend on neither accent nor series.
    return gender == Gender::male ? QStringLiteral("cmn-CN-Wavenet-B") : QStringLiteral("cmn-CN-Wavenet-A");
}

Gender VoiceCatalog::gender(const QString &voiceId)
{
    return genderByVoiceId().value(voiceId, Gender::female);
}

QString VoiceCatalog::labelKey(Accent accent, Gender gender)
{
    // The raw values become part of the key, so renaming one also changes which text is looked up.
    return QStringLiteral("voice.") + rawValue(accent) + QLatin1Char('.') + rawValue(gender);
}

QString VoiceCatalog::shortLabel(Accent accent, Gender gender)
{
    return displayName(accent) + displayName(gender);
}

} // namespace lexo
