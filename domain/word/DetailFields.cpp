/*
 * Holds the fixed table of word-detail sections and picks the ones a content type shows. The order
 * of the table is the order on screen, and filtering keeps it, so moving a row moves its section.
 * Extension fields are titled apart from the table, through a second map of known keys. Both
 * tables are built once, on first use, and handed out by reference.
 */
#include "domain/word/DetailFields.h"

#include "domain/word/V3Extension.h"

namespace lexo {

const QList<DetailFieldSpec> &DetailFields::all()
{
    using T = DetailContentType;
    using R = DetailFieldRender;
    // The keys are in snake_case, while CachedDetailBag uses camelCase in its JSON
    // (example_sentence against exampleSentence), so the two cannot be compared directly.
    static const QList<DetailFieldSpec> table {
        { QStringLiteral("example_sentence"), QStringLiteral("例句"), R::example, { T::word, T::phrase }, true },
        { QStringLiteral("pronunciation_tips"), QStringLiteral("发音"), R::text, { T::phrase, T::sentence }, false },
        { QStringLiteral("collocations"), QStringLiteral("常见搭配"), R::bullets, { T::word }, false },
        { QStringLiteral("grammar_pattern"), QStringLiteral("语法"), R::text, { T::phrase }, false },
        { QStringLiteral("synonyms"), QStringLiteral("近义词"), R::chips, { T::word }, false },
        { QStringLiteral("similar_phrases"), QStringLiteral("近似短语"), R::phraseChips, { T::phrase }, false },
        { QStringLiteral("etymology"), QStringLiteral("词根词缀"), R::text, { T::word }, false },
        { QStringLiteral("usage_notes"), QStringLiteral("用法"), R::text, { T::word }, false },
        { QStringLiteral("learner_traps"), QStringLiteral("常见错误"), R::traps, { T::word, T::phrase }, false },
        { QStringLiteral("variations"), QStringLiteral("变体"), R::text, { T::sentence }, true },
    };
    return table;
}

QList<DetailFieldSpec> DetailFields::fields(DetailContentType contentType)
{
    QList<DetailFieldSpec> rows;
    for (const DetailFieldSpec &spec : all()) {
        // For a sentence two rows pass, pronunciation_tips and then variations; for a phrase five
        // do.
        if (spec.appliesTo.contains(contentType))
            rows.append(spec);
    }
    return rows;
}

QString DetailFields::extensionSectionLabel()
{
    return QStringLiteral("扩展字段");
}

const QMap<QString, QString> &DetailFields::extraLabels()
{
    static const QMap<QString, QString> labels {
        { QStringLiteral("cultural_context"), QStringLiteral("文化背景") },
        { QStringLiteral("antonyms"), QStringLiteral("反义词") },
        { QStringLiteral("register_notes"), QStringLiteral("语域") },
        { QStringLiteral("contrast_notes"), QStringLiteral("辨析") },
        { QStringLiteral("usage_scenarios"), QStringLiteral("使用场景") },
    };
    return labels;
}

QString DetailFields::extensionTitle(const V3Extension &extension)
{
    if (!extension.label.isEmpty())
        return extension.label;
    // The key serves as its own fallback: without a label, "antonyms" gives "反义词", while a key
    // missing from the map, say "slang", is shown as "slang".
    return extraLabels().value(extension.key, extension.key);
}

} // namespace lexo
