/*
 * Keeps the token set as one compact JSON item under a fixed account of the secret store.
 * Unavailable storage and undecodable data are logged, not thrown, and load() then yields none.
 * The methods share m_unreadable: an unavailable read in load() sets it, and save() and clear()
 * then need a successful read through readableNow() first, so a set that could not be read is
 * neither replaced nor deleted.
 */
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

QCoro::Task<std::optional<CnTokenSet>> CnKeychainTokenStore::load()
{
    QCoro::Task<SecretStoring::Result> reading = m_keychain.read(accountKey());
    const SecretStoring::Result read = co_await std::move(reading);
    if (read.status == SecretStoring::Status::unavailable) {
        m_unreadable = true;
        LexoLog::error(LexoLog::auth(), u"CN keychain load failed · OSStatus=%{public}d", { read.errorCode });
        co_return std::nullopt;
    }
    // notFound is an answer too: the keychain can be read and holds nothing, so writing is allowed
    // again.
    m_unreadable = false;
    if (read.status == SecretStoring::Status::notFound)
        co_return std::nullopt;
    std::optional<CnTokenSet> set;
    try {
        set = fromJsonData<CnTokenSet>(read.data);
    } catch (const JsonDecodingError &error) {
        LexoLog::error(
            LexoLog::auth(), u"CN keychain payload corrupt · clearing · %{public}s", { error.description() });
    }
    // Empty only after a decoding error; the item is removed so that it does not fail again at the
    // next load. With m_unreadable already false, clear() goes straight to the removal.
    if (!set) {
        QCoro::Task<> clearing = clear();
        co_await std::move(clearing);
    }
    co_return set;
}

QCoro::Task<> CnKeychainTokenStore::save(CnTokenSet set)
{
    QCoro::Task<bool> checking = readableNow(QStringLiteral("CN keychain save failed · OSStatus=%{public}d"));
    if (!co_await std::move(checking))
        co_return;
    const QByteArray item = QJsonDocument(set.toJson()).toJson(QJsonDocument::Compact);
    QCoro::Task<SecretStoring::Result> writing = m_keychain.write(accountKey(), item);
    const SecretStoring::Result written = co_await std::move(writing);
    if (written.status != SecretStoring::Status::ok)
        LexoLog::error(LexoLog::auth(), u"CN keychain save failed · OSStatus=%{public}d", { written.errorCode });
}

QCoro::Task<> CnKeychainTokenStore::clear()
{
    QCoro::Task<bool> checking = readableNow(QStringLiteral("CN keychain clear failed · OSStatus=%{public}d"));
    if (!co_await std::move(checking))
        co_return;
    QCoro::Task<SecretStoring::Result> removing = m_keychain.remove(accountKey());
    const SecretStoring::Result removed = co_await std::move(removing);
    // notFound is no failure here, since the item is gone either way.
    if (removed.status == SecretStoring::Status::unavailable)
        LexoLog::error(LexoLog::auth(), u"CN keychain clear failed · OSStatus=%{public}d", { removed.errorCode });
}

// Reads again only if the last read was unavailable. The caller passes the log text, so the line
// names the save or clear that was given up.
QCoro::Task<bool> CnKeychainTokenStore::readableNow(QString failure)
{
    if (!m_unreadable)
        co_return true;
    QCoro::Task<SecretStoring::Result> reading = m_keychain.read(accountKey());
    const SecretStoring::Result read = co_await std::move(reading);
    if (read.status == SecretStoring::Status::unavailable) {
        LexoLog::error(LexoLog::auth(), failure, { read.errorCode });
        co_return false;
    }
    m_unreadable = false;
    co_return true;
}

} // namespace lexo
