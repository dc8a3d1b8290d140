/*
 * Builds the text sections shown for one word from a word value, an optional detail model and a
 * list of module names. Each setter stores its input, emits inputsChanged and calls refresh, which
 * filters the module names, gathers lines through linesOf and emits sectionsChanged only if the
 * result differs. The detail model's notify signals lead to the same refresh through
 * refreshSections, so the sections are rebuilt whole each time and no partial state is kept.
 */
#include "LexoFeatures/Practice/SpellingInfoViewFormat.h"

#include "LexoFeatures/Library/LibraryWordItem.h"
#include "LexoFeatures/Practice/SpellingInfoModule.h"
#include "domain/word/DetailContentType.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace lexo {

namespace {

// Turns an absent value into an empty string, so absent and blank text are treated alike by the
// callers.
QString spellingInfoText(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

} // namespace

SpellingInfoViewFormat::SpellingInfoViewFormat(QObject *parent)
    : QObject(parent)
{
}

void SpellingInfoViewFormat::setWord(const QVariant &word)
{
    // An equal value ends here, so assigning the same word again neither emits nor rebuilds.
    if (word == m_word)
        return;
    m_word = word;
    Q_EMIT inputsChanged();
    refresh();
}

void SpellingInfoViewFormat::setDetail(WordDetailViewModel *detail)
{
    if (detail == m_detail)
        return;
    // The stored connection handles are used because the previous detail may already be destroyed,
    // in which case m_detail is null.
    for (const QMetaObject::Connection &connection : std::as_const(m_detailConnections))
        disconnect(connection);
    m_detailConnections.clear();
    m_detail = detail;
    if (detail) {
        // Every field the sections read announces its changes; one refresh follows each.
        const QMetaMethod refreshSlot = metaObject()->method(metaObject()->indexOfMethod("refreshSections()"));
        const QMetaObject *meta = detail->metaObject();
        // Starting at propertyOffset leaves out inherited properties such as objectName.
        // Properties that share a notify signal get one connection each; the repeated refresh then
        // finds equal sections and emits nothing.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.hasNotifySignal())
                m_detailConnections.append(connect(detail, property.notifySignal(), this, refreshSlot));
        }
    }
    Q_EMIT inputsChanged();
    refresh();
}

void SpellingInfoViewFormat::setModules(const QStringList &modules)
{
    if (modules == m_modules)
        return;
    m_modules = modules;
    Q_EMIT inputsChanged();
    refresh();
}

QString SpellingInfoViewFormat::contentType() const
{
    // A null word yields a default LibraryWordItem, and a raw value that matches no case yields
    // nullopt; both fall through to "word" unless the type is phrase or sentence.
    const std::optional<DetailContentType> type
        = fromRawValue<DetailContentType>(m_word.value<LibraryWordItem>().contentType());
    if (type == DetailContentType::phrase)
        return QStringLiteral("phrase");
    if (type == DetailContentType::sentence)
        return QStringLiteral("sentence");
    return QStringLiteral("word");
}

// Exists as a slot so that setDetail can find it by its text signature "refreshSections()".
// Renaming it without changing that string still compiles, but the lookup fails at run time.
void SpellingInfoViewFormat::refreshSections()
{
    refresh();
}

void SpellingInfoViewFormat::refresh()
{
    const std::optional<DetailContentType> type
        = fromRawValue<DetailContentType>(m_word.value<LibraryWordItem>().contentType());
    QVariantList sections;
    for (const QString &name : std::as_const(m_modules)) {
        const std::optional<SpellingInfoModule> module = fromRawValue<SpellingInfoModule>(name);
        // Names that match no module are skipped, as are modules that don't need word detail.
        if (!module || !SpellingInfoModules::needsWordDetail(*module))
            continue;
        // An unknown content type counts as a word here, in agreement with contentType().
        if (!SpellingInfoModules::appliesTo(*module, type.value_or(DetailContentType::word)))
            continue;
        const QStringList lines = linesOf(name);
        // A module without text gets no section, so a title never stands above an empty list.
        if (lines.isEmpty())
            continue;
        sections.append(QVariantMap { { QStringLiteral("module"), name },
            { QStringLiteral("title"), SpellingInfoModules::title(*module) }, { QStringLiteral("lines"), lines } });
    }
    if (sections == m_sections)
        return;
    m_sections = sections;
    Q_EMIT sectionsChanged();
}

// For the first five modules the word's own field is read only when there is no detail model; a
// blank field in an existing detail does not fall back to the word.
QStringList SpellingInfoViewFormat::linesOf(const QString &module) const
{
    const LibraryWordResponse &word = m_word.value<LibraryWordItem>().word();
    const WordDetailViewModel *detail = m_detail.data();
    QStringList lines;
    // Blank text is dropped here, so joining an empty list or reading an absent field adds no
    // line.
    const auto add = [&lines](const QString &text) {
        if (!text.trimmed().isEmpty())
            lines.append(text.trimmed());
    };
    if (module == u"example") {
        add(spellingInfoText(detail ? detail->exampleSentence() : word.exampleSentence));
        add(spellingInfoText(detail ? detail->exampleSentenceTranslation() : word.exampleSentenceTranslation));
    } else if (module == u"collocations") {
        add((detail ? detail->collocations() : word.collocations.value_or(QStringList())).join(QStringLiteral(" · ")));
    } else if (module == u"synonyms") {
        add((detail ? detail->synonyms() : word.synonyms.value_or(QStringList())).join(QStringLiteral(" · ")));
    } else if (module == u"etymology") {
        add(spellingInfoText(detail ? detail->etymology() : word.etymology));
    } else if (module == u"usage") {
        add(spellingInfoText(detail ? detail->usageNotes() : word.usageNotes));
    } else if (!detail) {
        // The remaining modules read from the detail model alone and dereference it, so this
        // branch has to stay ahead of them.
        return lines;
    } else if (module == u"learnerTraps") {
        // Trap "informations", correct "information" and note "uncountable" give "✗ informations
        // ✓ information · uncountable". Passing both texts to one arg call keeps a "%2" inside the
        // trap text from being replaced.
        for (const LearnerTrap &trap : detail->learnerTraps())
            add(QStringLiteral("✗ %1  ✓ %2").arg(trap.trap, trap.correct)
                + (trap.note ? QStringLiteral(" · ") + *trap.note : QString()));
    } else if (module == u"grammarPattern") {
        add(spellingInfoText(detail->grammarPattern()));
    } else if (module == u"similarPhrases") {
        for (const SimilarPhrase &phrase : detail->similarPhrases())
            add(phrase.phrase);
    } else if (module == u"pronunciationTips") {
        add(spellingInfoText(detail->pronunciationTips()));
    } else if (module == u"variations") {
        add(spellingInfoText(detail->variations()));
    }
    return lines;
}

} // namespace lexo
