/*
 * Looks up and formats the sign-in texts in one bundle, for the language the caller gives.
 */
#include "LexoFeatures/Accounts/AccountsTexts.h"

#include "domain/text/L10n.h"
#include "domain/text/L10nBundle.h"
#include "domain/text/LocaleState.h"

namespace lexo {
namespace {

// The text is itself the lookup key, so a change here must be matched in the bundle.
const QString kResendCountdown = QStringLiteral("%lld 秒后可重发");

} // namespace

const L10nBundle &AccountsTexts::bundle()
{
    // Built at the first call and kept, so the returned reference stays valid for callers.
    static const L10nBundle texts(QStringLiteral(":/lexo/features/accounts/l10n"));
    return texts;
}

QString AccountsTexts::signedOutByServer(const LocaleState &locale)
{
    return L10n::string(QStringLiteral("account.signedOutByServer"), bundle(), locale.language());
}

QString AccountsTexts::resendCountdown(int seconds, const LocaleState &locale)
{
    return resendCountdown(seconds, locale.language());
}

QString AccountsTexts::resendCountdown(int seconds, const QString &language)
{
    return L10n::format(kResendCountdown, bundle(), language, QStringList { QString::number(seconds) });
}

} // namespace lexo
