#include "LexoServices/china/CnKeychainTokenStore.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/SecretStoring.h"

#include "domain/json/JsonCoding.h"
#include "domain/json/JsonDecodingError.h"

#include <QJsonDocument>

namespace lexo {

namespace {

QString accountKey()
{
    return QString::fromLatin1(CnKeychainTokenStore::account);
}

} // namespace

CnKeychainTokenStore::CnKeychainTokenStore(SecretStoring &keychain)
    : m_keychain(keychain)
{
}

std::optional<CnTokenSet> CnKeychainTokenStore::load()
{
    const SecretStoring::Result read = m_keychain.read(accountKey());
    if (read.status == SecretStoring::Status::unavailable) {
        m_unreadable = true;
        LexoLog::error(LexoLog::auth(), u"CN keychain load failed · OSStatus=%{public}d", { read.errorCode });
        return std::nullopt;
    }
    m_unreadable = false;
    if (read.status == SecretStoring::Status::notFound)
        return std::nullopt;
    try {
        return fromJsonData<CnTokenSet>(read.data);
    } catch (const JsonDecodingError &error) {
        LexoLog::error(
            LexoLog::auth(), u"CN keychain payload corrupt · clearing · %{public}s", { error.description() });
        clear();
        return std::nullopt;
    }
}

void CnKeychainTokenStore::save(const CnTokenSet &set)
{
    if (!readableNow(u"CN keychain save failed · OSStatus=%{public}d"))
        return;
    const SecretStoring::Result written
        = m_keychain.write(accountKey(), QJsonDocument(set.toJson()).toJson(QJsonDocument::Compact));
    if (written.status != SecretStoring::Status::ok)
        LexoLog::error(LexoLog::auth(), u"CN keychain save failed · OSStatus=%{public}d", { written.errorCode });
}

void CnKeychainTokenStore::clear()
{
    if (!readableNow(u"CN keychain clear failed · OSStatus=%{public}d"))
        return;
    const SecretStoring::Result removed = m_keychain.remove(accountKey());
    if (removed.status == SecretStoring::Status::unavailable)
        LexoLog::error(LexoLog::auth(), u"CN keychain clear failed · OSStatus=%{public}d", { removed.errorCode });
}

bool CnKeychainTokenStore::readableNow(QStringView failure)
{
    if (!m_unreadable)
        return true;
    const SecretStoring::Result read = m_keychain.read(accountKey());
    if (read.status == SecretStoring::Status::unavailable) {
        LexoLog::error(LexoLog::auth(), failure, { read.errorCode });
        return false;
    }
    m_unreadable = false;
    return true;
}

} // namespace lexo
