#pragma once

#include <QList>

namespace lexo::PracticeAudioConstants {

// Pauses between English repeats of one word offered by the settings panel, in seconds.
inline const QList<double> repeatGapChoices = { 0.0, 0.5, 1.0, 1.5, 2.0, 3.0 };
inline const QList<double> speedChoices = { 0.5, 0.75, 1.0, 1.25 };
// From a word's English to its Chinese.
inline constexpr qint64 enToZhGapMs = 250;
// Between two different words.
inline constexpr qint64 interUnitGapMs = 400;

} // namespace lexo::PracticeAudioConstants
