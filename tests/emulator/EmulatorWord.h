#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace lexo::test {

// What the backend emulator knows about a word: a few common words in full, any other word in a
// generic form of the same shape, so that every card, drill and detail view has something real
// to show. Each form is written in the wire shape of the route that serves it.
struct EmulatorWord {
    struct Sense {
        QString partOfSpeech; // "n.", "v.", …
        QString translation;
    };
    struct Trap {
        QString trap;
        QString correct;
        QString note;
    };
    struct Phrase {
        QString phrase;
        QString frequency;
    };

    QString word;
    QString translation; // the primary one
    QString american; // IPA between slashes, stress marked
    QString british;
    QString frequency; // a frequency band, or empty for a rare word
    QList<Sense> senses;
    QString exampleSentence;
    QString exampleSentenceTranslation;
    QStringList collocations;
    QStringList synonyms;
    QString etymology;
    QString usageNotes;
    QList<Trap> learnerTraps;
    QString grammarPattern;
    QList<Phrase> similarPhrases;
    QString pronunciationTips;
    QString variations;

    // The built-in entry of `word` (any case), else the generic one with `translation` as its
    // primary translation.
    [[nodiscard]] static EmulatorWord lookup(const QString &word, const QString &translation = {});
    [[nodiscard]] static bool isKnown(const QString &word);

    // {"en-US": …, "en-GB": …}
    [[nodiscard]] QJsonObject pronunciationMap() const;
    // [{"partOfSpeech", "translation"}…], with "orderIndex" when `ordered` (saved words).
    [[nodiscard]] QJsonArray meanings(bool ordered) const;
    // The eleven detail fields under camelCase keys, as stored details come.
    [[nodiscard]] QJsonObject detailBag() const;
    // The same fields as the "field" lines of a preview stream, under their snake_case names.
    [[nodiscard]] QList<QJsonObject> previewFields() const;
    // The "result" of a finished quick translation of the word.
    [[nodiscard]] QJsonObject translateResult() const;
};

} // namespace lexo::test
