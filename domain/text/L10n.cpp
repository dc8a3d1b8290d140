/*
 * Finds a text by trying the candidate tables of a language one after another, then fills in its
 * arguments. The overloads that take a LocaleState read its language at the time of the call and
 * pass on to those that take a language code. Formatting is a lookup followed by substitute, which
 * scans the pattern once from left to right.
 */
#include "domain/text/L10n.h"

#include "domain/text/L10nBundle.h"
#include "domain/text/LocaleState.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace lexo {

namespace {
Q_LOGGING_CATEGORY(lcText, "lexo.app")

// Keys already reported for a missing argument.
void reportMissingArgument(const QString &key, int number)
{
    // The set lasts as long as the process and is shared by all callers, so the mutex must cover
    // both the check and the insert.
    static QMutex mutex;
    static QSet<QString> reported;
    QMutexLocker lock(&mutex);
    if (reported.contains(key))
        return;
    reported.insert(key);
    // The doubled percent sign leaves one in the output: key "a.b" and number 3 end the line with
    // "a.b · %3".
    qCWarning(lcText).noquote() << QStringLiteral("text · missing argument · %1 · %%2").arg(key).arg(number);
}
} // namespace

QString L10n::string(const QString &key, const L10nBundle &bundle, const LocaleState &state)
{
    return string(key, bundle, state.language());
}

QString L10n::string(const QString &key, const L10nBundle &bundle, const QString &language)
{
    for (const QString &folder : lookupCandidates(language)) {
        if (std::optional<QString> text = bundle.text(folder, key))
            return *std::move(text);
    }
    return bundle.ownText(key);
}

QString L10n::format(const QString &key, const L10nBundle &bundle, const LocaleState &state, const QStringList &args)
{
    return substitute(string(key, bundle, state), args, key);
}

QString L10n::format(const QString &key, const L10nBundle &bundle, const QString &language, const QStringList &args)
{
    return substitute(string(key, bundle, language), args, key);
}

QString L10n::substitute(const QString &pattern, const QStringList &args, const QString &key)
{
    QString result;
    result.reserve(pattern.size());
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        // A percent sign that starts no placeholder stays as text: one at the very end, one before
        // a non-digit, and "%0".
        if (c != u'%' || i + 1 >= pattern.size() || !pattern[i + 1].isDigit() || pattern[i + 1] == u'0') {
            result.append(c);
            ++i;
            continue;
        }
        // Up to two digits, as Qt's own placeholders.
        int number = pattern[i + 1].digitValue();
        qsizetype end = i + 2;
        // A second digit always belongs to the number: "%123" is placeholder 12 followed by a
        // plain "3", and "%10" with a single argument counts as missing, not as "%1" and "0".
        if (end < pattern.size() && pattern[end].isDigit()) {
            number = number * 10 + pattern[end].digitValue();
            ++end;
        }
        if (number <= args.size())
            result.append(args[number - 1]);
        else
            reportMissingArgument(key.isEmpty() ? pattern : key, number);
        // Scanning goes on behind the placeholder in the pattern, so inserted text is not looked
        // at again.
        i = end;
    }
    return result;
}

QStringList L10n::lookupCandidates(const QString &language)
{
    const QString simplified = QStringLiteral("zh-Hans");
    // For plain "zh" the simplified table comes first and so wins over a "zh" one.
    const QStringList base
        = language == QLatin1String("zh") ? QStringList { simplified, language } : QStringList { language, simplified };
    QStringList candidates;
    for (const QString &entry : base) {
        for (const QString &form : { entry, entry.toLower() }) {
            // Dropping repeats keeps the first position: "zh-Hans" occurs twice in base but gives
            // just zh-Hans, zh-hans.
            if (!candidates.contains(form))
                candidates.append(form);
        }
    }
    return candidates;
}

} // namespace lexo
