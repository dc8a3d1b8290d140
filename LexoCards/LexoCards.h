#pragma once

#include "LexoCards/LexoGlossContentType.h"
#include "LexoDesignSystem/controls/LexoTagSpec.h"
#include "domain/word/CardTagPref.h"
#include "domain/word/CardTagPrefsByType.h"
#include "domain/word/LexiconTag.h"

#include <QList>
#include <QString>

namespace lexo {

// The rules that turn a word's lexicon tags into a card's tag chips, after the user's preferences
// for the card's content type.
class LexoCards {
public:
    LexoCards() = delete;

    // The tags to show, in display order, at most `limit` (not negative) of them: tags of disabled
    // systems dropped, the rest ordered by their system's position in `prefs` (unlisted last), ties in
    // the given order. No preferences: the first `limit` tags as given.
    [[nodiscard]] static QList<LexiconTag> filteredTags(
        const QList<CardTagPref> &prefs, qsizetype limit, const QList<LexiconTag> &tags);
    // The preference list for a card's kind: phrases and sentences have their own, words the word list.
    [[nodiscard]] static const QList<CardTagPref> &prefsFor(const CardTagPrefsByType &prefs, LexoGlossContentType kind);
    [[nodiscard]] static QList<LexoTagSpec> tagSpecs(
        const QList<CardTagPref> &prefs, qsizetype limit, const QList<LexiconTag> &tags);
    [[nodiscard]] static LexoTagSpec tagSpec(const LexiconTag &tag);
    // "口语" before a code starting with "S", "书面" before one starting with "W"; others unchanged.
    [[nodiscard]] static QString frequencyBadgeLabel(const QString &code);
};

} // namespace lexo
