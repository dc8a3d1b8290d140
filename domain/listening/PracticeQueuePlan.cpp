/*
 * Lays out the drill as a flat list of tracks and answers how to move through it. The constructor
 * puts each unit's English plays and then its optional Chinese side by side, and nextIndex relies
 * on that grouping to loop one word. gap gives the pause between two tracks in milliseconds, and
 * resumeUnitId picks the word to go on with when the available words have changed.
 */
#include "domain/listening/PracticeQueuePlan.h"

#include "domain/listening/PracticeAudioConstants.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace lexo {

PracticeQueuePlan::PracticeQueuePlan(const QList<PracticeAudioUnit> &units, const PracticeConfig &config)
{
    const qint64 repeats = config.effectiveRepeat();
    for (const PracticeAudioUnit &unit : units) {
        // With two repeats and Chinese on, one word gives en 0, en 1, zh 0.
        for (qint64 i = 0; i < repeats; ++i)
            tracks.append(TrackRef { unit.id, TrackKind::en, i });
        // Only emptiness counts: Chinese text of blanks still gets its track.
        if (config.includeZhAudio && !unit.chinese.isEmpty())
            tracks.append(TrackRef { unit.id, TrackKind::zh, 0 });
    }
}

std::optional<qint64> PracticeQueuePlan::nextIndex(qint64 index, QueueLoopMode loop) const
{
    const qint64 n = count();
    // This also turns away every index of an empty plan, so the modulo below cannot divide by
    // zero.
    if (index < 0 || index >= n)
        return std::nullopt;
    switch (loop) {
    case QueueLoopMode::off:
        return index + 1 < n ? std::optional<qint64>(index + 1) : std::nullopt;
    case QueueLoopMode::queue:
        return (index + 1) % n;
    case QueueLoopMode::single:
        break;
    }
    // Single mode loops the word, not the track. For tracks a, a, b, b, index 2 leads to 3, and
    // index 3 goes back to 2, the first track of b.
    const QString &unit = tracks[index].unitId;
    if (index + 1 < n && tracks[index + 1].unitId == unit)
        return index + 1;
    for (qint64 i = 0; i < n; ++i) {
        if (tracks[i].unitId == unit)
            return i;
    }
    return index; // not reached: the track at index itself matches
}

qint64 PracticeQueuePlan::gap(const TrackRef &from, const TrackRef &to, const PracticeConfig &config)
{
    // Written as a negation so that NaN also means continuous play.
    if (!(config.repeatGapSeconds > 0))
        return 0;
    if (from.unitId != to.unitId)
        return PracticeAudioConstants::interUnitGapMs;
    // Chinese is the last track of its word, so this is the word starting over, which gets no
    // pause.
    if (from.kind == TrackKind::zh)
        return 0;
    if (to.kind == TrackKind::zh)
        return PracticeAudioConstants::enToZhGapMs;
    // Halves away from zero; a gap beyond the range of milliseconds is held at the largest one.
    const double ms = std::round(config.repeatGapSeconds * 1000.0);
    // As a double the limit rounds up to 2 to the power 63, one more than qint64 holds, so the
    // test must include equality to keep the cast in range.
    if (ms >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(ms);
}

std::optional<QString> PracticeQueuePlan::resumeUnitId(
    const QString &after, const QStringList &order, const QStringList &available, QueueLoopMode wrap)
{
    if (available.isEmpty())
        return std::nullopt;
    const qsizetype position = order.indexOf(after);
    // Looks for the nearest later word that is still available; an unknown word skips straight to
    // the wrap rule.
    if (position >= 0) {
        const QSet<QString> present(available.cbegin(), available.cend());
        for (qsizetype i = position + 1; i < order.size(); ++i) {
            if (present.contains(order[i]))
                return order[i];
        }
    }
    if (wrap == QueueLoopMode::off)
        return std::nullopt;
    // With order a, b, c, available a, b and after b, c is missing, so queue and single modes both
    // return a.
    return available.first();
}

} // namespace lexo
