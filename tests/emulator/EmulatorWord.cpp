/*
 * Turns a word into one full entry and writes that entry out in the JSON shapes the emulator
 * serves. A lookup goes first to a small table of hand-written entries and otherwise composes an
 * entry from the word and the caller's translation, so callers get a filled value either way. The
 * JSON methods read only the entry they are called on. The stored-details and preview shapes draw
 * on one shared field list, which keeps their values and omissions in step. An empty text in an
 * entry means "nothing to tell" and mostly leads to a missing key instead of an empty one.
 */
#include "emulator/EmulatorWord.h"

#include <QHash>

#include <tuple>

namespace lexo::test {

namespace {

// Entries are filled by position, in the order EmulatorWord declares its members. Many
// neighbouring members are plain strings, so a swapped pair still compiles and merely shows up in
// the wrong field.
QHash<QString, EmulatorWord> builtInWords()
{
    QHash<QString, EmulatorWord> words;
    // The entry's own word is its key. Lookups trim and lower-case their query first, so a key
    // written with a capital or an outer space could never be found.
    const auto add = [&words](EmulatorWord word) { words.insert(word.word, std::move(word)); };
    add({
        QStringLiteral("apple"),
        QStringLiteral("苹果"),
        QStringLiteral("/ˈæp.əl/"),
        QStringLiteral("/ˈæp.l̩/"),
        QStringLiteral("LONGMAN_S3"),
        { { QStringLiteral("n."), QStringLiteral("苹果") }, { QStringLiteral("n."), QStringLiteral("苹果树") } },
        QStringLiteral("She cut the apple into four pieces."),
        QStringLiteral("她把苹果切成了四块。"),
        { QStringLiteral("a green apple"), QStringLiteral("apple pie"), QStringLiteral("peel an apple") },
        { QStringLiteral("pome") },
        QStringLiteral("源自古英语 æppel，原指各种水果，后专指苹果。"),
        QStringLiteral("可数名词：an apple, two apples；作定语时用单数，如 apple juice。"),
        { { QStringLiteral("a apple"), QStringLiteral("an apple"),
            QStringLiteral("apple 以元音音素开头，不定冠词用 an。") } },
        QStringLiteral("an apple a day; apple of one's eye"),
        { { QStringLiteral("the apple of one's eye"), QStringLiteral("常用") },
            { QStringLiteral("apples and oranges"), QStringLiteral("较常用") } },
        QStringLiteral("重音在第一音节；结尾的 -ple 读成成音节的 /l/，不要加元音。"),
        QStringLiteral("复数 apples"),
    });
    add({
        QStringLiteral("run"),
        QStringLiteral("跑"),
        QStringLiteral("/rʌn/"),
        QStringLiteral("/rʌn/"),
        QStringLiteral("LONGMAN_S1"),
        { { QStringLiteral("v."), QStringLiteral("跑；奔跑") }, { QStringLiteral("v."), QStringLiteral("经营；管理") },
            { QStringLiteral("v."), QStringLiteral("（机器、程序）运行") },
            { QStringLiteral("n."), QStringLiteral("跑步") } },
        QStringLiteral("I run in the park every morning."),
        QStringLiteral("我每天早上在公园里跑步。"),
        { QStringLiteral("run a business"), QStringLiteral("run out of"), QStringLiteral("go for a run") },
        { QStringLiteral("sprint"), QStringLiteral("jog"), QStringLiteral("manage") },
        QStringLiteral("源自古英语 rinnan 与古诺尔斯语 rinna，意为“流动、奔跑”。"),
        QStringLiteral("不规则动词：run – ran – run；“经营”义项后接公司、店铺等宾语。"),
        { { QStringLiteral("He runned home."), QStringLiteral("He ran home."),
              QStringLiteral("过去式是 ran，不加 -ed。") },
            { QStringLiteral("I have ran five miles."), QStringLiteral("I have run five miles."),
                QStringLiteral("过去分词与原形相同：run。") } },
        QStringLiteral("run + 地点副词；run sth（经营某事）；run out of sth"),
        { { QStringLiteral("run into"), QStringLiteral("常用") },
            { QStringLiteral("run over"), QStringLiteral("常用") } },
        QStringLiteral("短元音 /ʌ/，口型放松，不要读成 /æ/。"),
        QStringLiteral("runs, ran, run, running"),
    });
    // The empty fifth value is the frequency: translateResult() then leaves the "frequency" key
    // out, so this entry exercises a word without a band.
    add({
        QStringLiteral("serendipity"),
        QStringLiteral("意外发现珍奇事物的本领"),
        QStringLiteral("/ˌser.ənˈdɪp.ə.t̬i/"),
        QStringLiteral("/ˌser.ənˈdɪp.ə.ti/"),
        QString(),
        { { QStringLiteral("n."), QStringLiteral("意外发现珍奇事物的本领") },
            { QStringLiteral("n."), QStringLiteral("机缘巧合") } },
        QStringLiteral("Meeting her in Paris was pure serendipity."),
        QStringLiteral("在巴黎遇见她纯属机缘巧合。"),
        { QStringLiteral("pure serendipity"), QStringLiteral("a happy serendipity") },
        { QStringLiteral("chance"), QStringLiteral("fluke"), QStringLiteral("happy accident") },
        QStringLiteral("1754 年由作家 Horace Walpole 根据童话《锡兰三王子》(The Three Princes of Serendip) 造出。"),
        QStringLiteral("多作不可数名词，用于书面语，指“好运气带来的意外发现”。"),
        { { QStringLiteral("a serendipity"), QStringLiteral("pure serendipity"),
            QStringLiteral("一般不加不定冠词。") } },
        QStringLiteral("by serendipity; it was serendipity that …"),
        { { QStringLiteral("by chance"), QStringLiteral("常用") },
            { QStringLiteral("happy accident"), QStringLiteral("较常用") } },
        QStringLiteral("次重音在第一音节 ser，主重音在第三音节 dip。"),
        QStringLiteral("形容词 serendipitous"),
    });
    add({
        QStringLiteral("hello"),
        QStringLiteral("你好"),
        QStringLiteral("/həˈloʊ/"),
        QStringLiteral("/heˈləʊ/"),
        QStringLiteral("LONGMAN_S1"),
        { { QStringLiteral("int."), QStringLiteral("你好；喂") },
            { QStringLiteral("n."), QStringLiteral("招呼；问候") } },
        QStringLiteral("She said hello to everyone in the room."),
        QStringLiteral("她跟屋里的每个人都打了招呼。"),
        { QStringLiteral("say hello to"), QStringLiteral("hello there") },
        { QStringLiteral("hi"), QStringLiteral("greetings") },
        QStringLiteral("19 世纪由 hallo、hollo 演变而来，原为引起注意的呼喊。"),
        QStringLiteral("用于打招呼或接电话；正式书信中不用。"),
        { { QStringLiteral("Hello, how do you do? (对熟人)"), QStringLiteral("Hi, how are you?"),
            QStringLiteral("how do you do 只用于初次见面。") } },
        QStringLiteral("say hello (to sb)"),
        { { QStringLiteral("say hi"), QStringLiteral("常用") } },
        QStringLiteral("重音在第二音节。"),
        QStringLiteral("也拼作 hallo, hullo"),
    });
    return words;
}

const QHash<QString, EmulatorWord> &table()
{
    // Built on the first call and shared from then on. Initialisation of a local static is
    // thread-safe, and the table is const afterwards, so lookups from several threads need no
    // lock.
    static const QHash<QString, EmulatorWord> words = builtInWords();
    return words;
}

// True for non-blank text made up of ASCII characters alone. Digits and punctuation pass, while an
// accented letter fails: "café" is refused because é is U+00E9, above 0x7F.
bool isLatin(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

// Composes an entry from templates around the word. Text that isLatin() refuses gets no sounds,
// senses or frequency, and translateResult() later takes the missing sounds as its sign that the
// query is not English.
EmulatorWord generic(const QString &word, const QString &translation)
{
    // Without a translation from the caller a placeholder naming the word is used, so the primary
    // translation is not empty.
    const QString primary = translation.isEmpty() ? QString(u"「" + word + u"」的译文") : translation;
    // Only a word in Latin letters gets sounds: a stand-in transcription with the stress up front.
    const QString sounds = isLatin(word) ? QString(u"/ˈ" + word.toLower() + u"/") : QString();
    // An inner space decides the part of speech: "banana" becomes "n.", "ice cream" becomes
    // "phr.".
    const bool single = !word.trimmed().contains(u' ');
    // Stays empty for a word without sounds, so meanings() gives an empty array and
    // translateResult() an empty part of speech.
    QList<EmulatorWord::Sense> senses;
    if (!sounds.isEmpty())
        senses.append({ single ? QStringLiteral("n.") : QStringLiteral("phr."), primary });
    // By position again. The two empty lists are synonyms and similarPhrases, which still reach
    // the detail output as empty arrays; the closing empty string is variations, which is dropped
    // there. A generic word therefore yields ten detail fields, a built-in one eleven.
    return {
        word,
        primary,
        sounds,
        sounds,
        sounds.isEmpty() ? QString() : QStringLiteral("LONGMAN_W3"),
        senses,
        QString(u"Say \"" + word + u"\" once more."),
        QString(u"再说一次「" + word + u"」。"),
        { QString(u"use \"" + word + u"\""), QString(u"the word \"" + word + u"\"") },
        {},
        QString(u"「" + word + u"」的词源暂无详细记录。"),
        QString(u"「" + word + u"」多用于日常表达。"),
        { { QString(u"the " + word + u"s"), QString(u"the " + word), QStringLiteral("注意单复数。") } },
        QString(u"use " + word + u" + n."),
        {},
        QStringLiteral("按音节慢读，再连起来。"),
        QString(),
    };
}

} // namespace

EmulatorWord EmulatorWord::lookup(const QString &word, const QString &translation)
{
    // Trimming and lower-casing apply to the key alone: " Apple " finds "apple".
    const auto found = table().constFind(word.trimmed().toLower());
    if (found != table().constEnd()) {
        // A copy, because the table is shared and the next line changes the entry. The caller's
        // `translation` plays no part for a built-in word.
        EmulatorWord known = *found;
        // The answer carries the word as the caller spelled it, without outer spaces: " Apple "
        // comes back as "Apple", with the details of "apple".
        known.word = word.trimmed();
        return known;
    }
    return generic(word.trimmed(), translation);
}

bool EmulatorWord::isKnown(const QString &word)
{
    // Must normalise exactly as lookup() does, or the two would disagree about which words are
    // built in.
    return table().contains(word.trimmed().toLower());
}

// An accent without a transcription gets no key, so a word without sounds gives an empty object.
QJsonObject EmulatorWord::pronunciationMap() const
{
    QJsonObject map;
    if (!american.isEmpty())
        map.insert("en-US", american);
    if (!british.isEmpty())
        map.insert("en-GB", british);
    return map;
}

QJsonArray EmulatorWord::meanings(bool ordered) const
{
    QJsonArray out;
    for (qsizetype i = 0; i < senses.size(); ++i) {
        QJsonObject sense { { "partOfSpeech", senses[i].partOfSpeech }, { "translation", senses[i].translation } };
        // Counts from 0 in the order of the senses: the four of "run" get 0 to 3, the noun last.
        if (ordered)
            sense.insert("orderIndex", double(i));
        out.append(sense);
    }
    return out;
}

namespace {

QJsonArray trapsJson(const QList<EmulatorWord::Trap> &traps)
{
    QJsonArray out;
    for (const EmulatorWord::Trap &t : traps)
        out.append(QJsonObject { { "trap", t.trap }, { "correct", t.correct }, { "note", t.note } });
    return out;
}

// An empty list gives an empty array, not a null value, and fieldsOf() keeps it.
QJsonArray phrasesJson(const QList<EmulatorWord::Phrase> &phrases)
{
    QJsonArray out;
    for (const EmulatorWord::Phrase &p : phrases)
        out.append(QJsonObject { { "phrase", p.phrase }, { "frequency", p.frequency } });
    return out;
}

// The fields in detail order: (camelCase key, snake_case field name, value). Empty texts are left
// out, as the backend leaves out what it has not generated.
QList<std::tuple<QString, QString, QJsonValue>> fieldsOf(const EmulatorWord &w)
{
    // One list serves both naming styles, so a field added here appears in stored details and in
    // the preview stream alike. The order matters for the stream, which sends its lines as listed.
    QList<std::tuple<QString, QString, QJsonValue>> fields {
        { QStringLiteral("exampleSentence"), QStringLiteral("example_sentence"), w.exampleSentence },
        { QStringLiteral("exampleSentenceTranslation"), QStringLiteral("example_sentence_translation"),
            w.exampleSentenceTranslation },
        { QStringLiteral("collocations"), QStringLiteral("collocations"), QJsonArray::fromStringList(w.collocations) },
        { QStringLiteral("synonyms"), QStringLiteral("synonyms"), QJsonArray::fromStringList(w.synonyms) },
        { QStringLiteral("etymology"), QStringLiteral("etymology"), w.etymology },
        { QStringLiteral("usageNotes"), QStringLiteral("usage_notes"), w.usageNotes },
        { QStringLiteral("learnerTraps"), QStringLiteral("learner_traps"), trapsJson(w.learnerTraps) },
        { QStringLiteral("grammarPattern"), QStringLiteral("grammar_pattern"), w.grammarPattern },
        { QStringLiteral("similarPhrases"), QStringLiteral("similar_phrases"), phrasesJson(w.similarPhrases) },
        { QStringLiteral("pronunciationTips"), QStringLiteral("pronunciation_tips"), w.pronunciationTips },
        { QStringLiteral("variations"), QStringLiteral("variations"), w.variations },
    };
    // Only empty strings go. Empty arrays stay, so a client sees "synonyms": [] for a word without
    // synonyms but no "variations" key at all for one without variations.
    fields.removeIf([](const auto &field) {
        const QJsonValue &value = std::get<2>(field);
        return value.isString() && value.toString().isEmpty();
    });
    return fields;
}

} // namespace

// The list's order is lost here, since QJsonObject keeps its keys sorted; readers must go by key.
QJsonObject EmulatorWord::detailBag() const
{
    QJsonObject bag;
    for (const auto &[key, name, value] : fieldsOf(*this))
        bag.insert(key, value);
    return bag;
}

// A list of separate objects, so the detail order survives. A field dropped as empty produces no
// line, and the number of lines varies with the word.
QList<QJsonObject> EmulatorWord::previewFields() const
{
    QList<QJsonObject> lines;
    for (const auto &[key, name, value] : fieldsOf(*this))
        lines.append(QJsonObject { { "type", "field" }, { "field", name }, { "value", value } });
    return lines;
}

QJsonObject EmulatorWord::translateResult() const
{
    // The part of speech is that of the first sense. The emptiness check comes first because
    // first() must not be called on an empty list, as a generic Chinese query would have.
    QJsonObject result { { "word", word }, { "content", word }, { "translation", translation },
        { "primaryTranslation", translation },
        { "partOfSpeech", senses.isEmpty() ? QString() : senses.first().partOfSpeech }, { "pronunciation", american },
        { "meanings", meanings(false) }, { "source", "ai" } };
    // An English word or phrase; a query in Chinese has no sounds and no kind of its own.
    if (!american.isEmpty()) {
        result.insert("pronunciationMap", pronunciationMap());
        // Any space makes a phrase. This relies on lookup() having trimmed the word: "run " would
        // otherwise count as one.
        result.insert("contentType", word.contains(u' ') ? QStringLiteral("phrase") : QStringLiteral("word"));
    }
    if (!frequency.isEmpty())
        result.insert("frequency", frequency);
    return result;
}

} // namespace lexo::test
