/*
 * Builds the local storage errors. Each factory passes its kind and strings to one private
 * constructor, which has the base copy the matching table row; messages, hints, retry flag and
 * recovery action are then answered from that copy. Only diagnostics() depends on the payload.
 */
#include "domain/errors/PersistenceError.h"

#include "domain/errors/ErrorRow.h"

#include <array>

namespace lexo {
namespace {

using R = RecoveryAction;
// Shared by container_init and corrupt, so editing it changes both messages.
constexpr QStringView kStoreBroken = u"本地数据存储异常";
constexpr QStringView kClearCache = u"请清除本地缓存重试，或联系开发者";
constexpr QStringView kRetryOrContact = u"请重试，若持续出现请联系开发者";

// Positions follow Kind's declaration order. The action column matters: without it a failed
// migration, which is not retryable and whose code matches neither prefix of the default rule,
// would yield none instead of contactSupport.
constexpr std::array<ErrorRow, 7> kPersistenceErrorRows = { {
    { u"persistence.container_init", kStoreBroken, kClearCache, false, R::clearCacheAndRetry },
    { u"persistence.migration", u"数据迁移失败", u"请联系开发者", false, R::contactSupport },
    { u"persistence.write", u"保存失败", kRetryOrContact, true, R::retry },
    { u"persistence.read", u"读取失败", kRetryOrContact, true, R::retry },
    { u"persistence.schema_mismatch", u"本地数据版本不匹配", u"请更新到最新版本", false, R::contactSupport },
    { u"persistence.unknown", u"本地存储异常", kRetryOrContact, true, R::retry },
    { u"persistence.corrupt", kStoreBroken, kClearCache, false, R::clearCacheAndRetry },
} };

} // namespace

PersistenceError::PersistenceError(Kind kind, QString detail, QString from, QString to)
    : TabledErrorFamily(rowOf(kPersistenceErrorRows, kind))
    , m_kind(kind)
    , m_detail(std::move(detail))
    , m_from(std::move(from))
    , m_to(std::move(to))
{
    rememberCode();
}

PersistenceError PersistenceError::modelContainerInitFailed(QString detail)
{
    return PersistenceError(Kind::modelContainerInitFailed, std::move(detail));
}
PersistenceError PersistenceError::migrationFailed(QString from, QString to, QString detail)
{
    // The arguments change places here: the constructor takes detail first, then from and to. All
    // are strings, so a mix-up would compile.
    return PersistenceError(Kind::migrationFailed, std::move(detail), std::move(from), std::move(to));
}
PersistenceError PersistenceError::writeFailed(QString detail)
{
    return PersistenceError(Kind::writeFailed, std::move(detail));
}
PersistenceError PersistenceError::readFailed(QString detail)
{
    return PersistenceError(Kind::readFailed, std::move(detail));
}
PersistenceError PersistenceError::schemaMismatch(QString detail)
{
    return PersistenceError(Kind::schemaMismatch, std::move(detail));
}
PersistenceError PersistenceError::unknown(QString detail)
{
    return PersistenceError(Kind::unknown, std::move(detail));
}
PersistenceError PersistenceError::storeCorrupted()
{
    return PersistenceError(Kind::storeCorrupted);
}

QMap<QString, QString> PersistenceError::diagnostics() const
{
    // This kind has no payload; without the early return it would report an empty detail.
    if (m_kind == Kind::storeCorrupted)
        return {};
    if (m_kind == Kind::migrationFailed)
        return { { QStringLiteral("from"), m_from }, { QStringLiteral("to"), m_to },
            { QStringLiteral("detail"), m_detail } };
    return { { QStringLiteral("detail"), m_detail } };
}

} // namespace lexo
