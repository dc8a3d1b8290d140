#pragma once

#include "domain/word/SentenceToken.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <iterator>

namespace lexo::test {

// An English sentence of twenty words with its American phonetics, repeated as often as a part
// that must hold a long sentence needs.
struct SampleSentenceWord {
    const char16_t *word;
    const char16_t *ipa;
    bool stressed;
};

inline constexpr SampleSentenceWord sampleSentenceWords[] = { { u"I", u"aɪ", false }, { u"would", u"wʊd", false },
    { u"really", u"ˈrɪli", true }, { u"like", u"laɪk", false }, { u"to", u"tə", false }, { u"know", u"noʊ", true },
    { u"whether", u"ˈwɛðər", false }, { u"you", u"ju", false }, { u"have", u"hæv", false }, { u"ever", u"ˈɛvər", true },
    { u"been", u"bɪn", false }, { u"to", u"tə", false }, { u"the", u"ðə", false }, { u"small", u"smɔl", true },
    { u"town", u"taʊn", true }, { u"where", u"wɛr", false }, { u"my", u"maɪ", false },
    { u"grandmother", u"ˈɡrænˌmʌðər", true }, { u"was", u"wəz", false }, { u"born", u"bɔrn", true } };

inline const SampleSentenceWord &sampleSentenceWord(int index)
{
    return sampleSentenceWords[index % std::size(sampleSentenceWords)];
}

// The first `count` words, parted by single spaces.
inline QString sampleSentence(int count)
{
    QStringList words;
    for (int index = 0; index < count; ++index)
        words.append(QString::fromUtf16(sampleSentenceWord(index).word));
    return words.join(u' ');
}

// Their phonetics as one transcription between slashes.
inline QString sampleSentenceIpa(int count)
{
    QStringList words;
    for (int index = 0; index < count; ++index)
        words.append(QString::fromUtf16(sampleSentenceWord(index).ipa));
    return QString(u'/' + words.join(u' ') + u'/');
}

// Their phonetics word by word, the British reading the same as the American one.
inline QList<SentenceToken> sampleSentenceTokens(int count)
{
    QList<SentenceToken> tokens;
    for (int index = 0; index < count; ++index) {
        const SampleSentenceWord &word = sampleSentenceWord(index);
        SentenceToken token;
        token.word = QString::fromUtf16(word.word);
        token.ipaUS = QString::fromUtf16(word.ipa);
        token.ipaGB = token.ipaUS;
        token.stressed = word.stressed;
        tokens.append(token);
    }
    return tokens;
}

} // namespace lexo::test
