/*
 * Supplies the behaviour errors share: the fallback recovery rule, the what() text and a shortener
 * for long payloads.
 */
#include "domain/errors/LexoError.h"

#include <QTextBoundaryFinder>

namespace lexo {

LexoError::~LexoError() = default;

RecoveryAction LexoError::recoveryAction() const
{
    // Tested first, so a retryable error offers retry even when its code starts with "auth.".
    if (isRetryable())
        return RecoveryAction::retry;
    const QString c = code();
    if (c.startsWith(QLatin1String("auth.")))
        return RecoveryAction::signInAgain;
    if (c.startsWith(QLatin1String("persistence.corrupt")))
        return RecoveryAction::clearCacheAndRetry;
    return RecoveryAction::none;
}

const char *LexoError::what() const noexcept
{
    return m_what.isEmpty() ? "LexoError" : m_what.constData();
}

QString LexoError::preview(const QString &text, int count)
{
    if (text.size() <= count) {
        // Fewer code units than the limit means fewer clusters too.
        return text;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // Long in code units yet short in characters: 150 flag emoji take 600 units, so with count
        // 200 the 151st call returns -1 and the text stays whole.
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

} // namespace lexo
