/*
 * Orders the listening words and builds the playlist from them. The functions keep no state:
 * shuffled makes an order, reconciled carries it over to a newer word list, and units drops the
 * mastered words without reordering the rest.
 */
#include "LexoFeatures/Practice/listening/ListeningWordOrder.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>

namespace lexo {

QList<LibraryWordResponse> ListeningWordOrder::shuffled(QList<LibraryWordResponse> words)
{
    std::shuffle(words.begin(), words.end(), *QRandomGenerator::global());
    return words;
}

QList<LibraryWordResponse> ListeningWordOrder::reconciled(
    const QList<LibraryWordResponse> &shown, const QList<LibraryWordResponse> &fresh, bool shuffle)
{
    if (!shuffle)
        return fresh;
    QHash<QString, LibraryWordResponse> byId;
    for (const LibraryWordResponse &word : fresh) {
        // When an id repeats in fresh, its first entry wins.
        if (!byId.contains(word.id))
            byId.insert(word.id, word);
    }
    QList<LibraryWordResponse> result;
    QSet<QString> met;
    for (const LibraryWordResponse &word : shown) {
        if (met.contains(word.id) || !byId.contains(word.id))
            continue;
        met.insert(word.id);
        // Taken from fresh, so the word keeps its shown place but has its new data. Shown c, a, b
        // with fresh a, c, d gives c, a, d.
        result.append(byId.value(word.id));
    }
    for (const LibraryWordResponse &word : fresh) {
        if (met.contains(word.id))
            continue;
        met.insert(word.id);
        result.append(word);
    }
    return result;
}

QList<PracticeAudioUnit> ListeningWordOrder::units(
    const QList<LibraryWordResponse> &words, const QSet<QString> &mastered)
{
    QList<PracticeAudioUnit> units;
    for (const LibraryWordResponse &word : words) {
        if (mastered.contains(word.id))
            continue;
        // A word without meanings still gets a unit, with an empty translation.
        const QString chinese
            = word.meanings && !word.meanings->isEmpty() ? word.meanings->first().translation : QString();
        units.append(PracticeAudioUnit { word.id, word.content, chinese });
    }
    return units;
}

} // namespace lexo
