#pragma once

#include "domain/library/LibraryWordResponse.h"
#include "domain/listening/PracticeAudioUnit.h"

#include <QList>
#include <QSet>
#include <QString>

namespace lexo {

// The order the listening drill plays a group's words in, and the playlist made of them.
class ListeningWordOrder {
public:
    [[nodiscard]] static QList<LibraryWordResponse> shuffled(QList<LibraryWordResponse> words);
    // The library's words as they should show now: in the library's order, or, when shuffled, in the
    // order already shown, words still there keeping their place and new ones following in the
    // library's order; each word once.
    [[nodiscard]] static QList<LibraryWordResponse> reconciled(
        const QList<LibraryWordResponse> &shown, const QList<LibraryWordResponse> &fresh, bool shuffle);
    // The playlist of the words not mastered: each word's content, with the first meaning's translation
    // as its Chinese.
    [[nodiscard]] static QList<PracticeAudioUnit> units(
        const QList<LibraryWordResponse> &words, const QSet<QString> &mastered);
};

} // namespace lexo
