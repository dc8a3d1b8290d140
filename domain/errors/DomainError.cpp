/*
 * Builds the domain errors: each factory passes its kind and up to two strings to one private
 * constructor, which picks the fixed texts from that kind's table row. The strings carry no
 * meaning of their own; userMessage() and diagnostics() interpret them by kind. No row sets a
 * recovery action, so the default rule applies: unknown, the one retryable kind, yields retry and
 * the others yield none.
 */
#include "domain/errors/DomainError.h"

#include "domain/errors/ErrorRow.h"

#include <array>

namespace lexo {
namespace {

// invalidInput and businessRule show their own payload as the message.
constexpr std::array<ErrorRow, 6> kDomainErrorRows = { {
    { u"domain.invalid_input", u"", u"请检查输入", false },
    { u"domain.not_found", u"未找到对应内容", u"", false },
    { u"domain.duplicate", u"已经存在", u"", false },
    { u"domain.business_rule", u"", u"", false },
    { u"domain.unknown", u"操作异常", u"请稍后重试", true },
    { u"domain.ai_consent_required", u"尚未开启 AI 数据使用，翻译与发音功能不可用", u"到 设置 → AI 数据使用 开启后重试",
        false },
} };

} // namespace

// Rows are found by position, so the table must keep the order of Kind; a swapped pair would still
// compile and give both kinds the wrong texts.
DomainError::DomainError(Kind kind, QString first, QString second)
    : TabledErrorFamily(rowOf(kDomainErrorRows, kind))
    , m_kind(kind)
    , m_first(std::move(first))
    , m_second(std::move(second))
{
    // Comes after the base is built, because code() reads the row held there.
    rememberCode();
}

DomainError DomainError::invalidInput(QString field, QString reason)
{
    return DomainError(Kind::invalidInput, std::move(field), std::move(reason));
}
DomainError DomainError::notFound(QString entity, QString id)
{
    return DomainError(Kind::notFound, std::move(entity), std::move(id));
}
DomainError DomainError::duplicateEntity(QString entity, QString id)
{
    return DomainError(Kind::duplicateEntity, std::move(entity), std::move(id));
}
DomainError DomainError::businessRule(QString rule, QString message)
{
    return DomainError(Kind::businessRule, std::move(rule), std::move(message));
}
DomainError DomainError::unknown(QString detail)
{
    return DomainError(Kind::unknown, std::move(detail));
}
DomainError DomainError::aiConsentRequired()
{
    return DomainError(Kind::aiConsentRequired);
}

QString DomainError::userMessage() const
{
    if (m_kind == Kind::invalidInput || m_kind == Kind::businessRule)
        return m_second;
    return row().userMessage.toString();
}

QMap<QString, QString> DomainError::diagnostics() const
{
    // Only unknown uses the key that errorDescription() looks up: unknown("x") logs as
    // "domain.unknown · x", the others as their bare code.
    switch (m_kind) {
    case Kind::invalidInput:
        return { { QStringLiteral("field"), m_first }, { QStringLiteral("reason"), m_second } };
    case Kind::notFound:
    case Kind::duplicateEntity:
        return { { QStringLiteral("entity"), m_first }, { QStringLiteral("id"), m_second } };
    case Kind::businessRule:
        return { { QStringLiteral("rule"), m_first }, { QStringLiteral("message"), m_second } };
    case Kind::unknown:
        return { { QStringLiteral("detail"), m_first } };
    case Kind::aiConsentRequired:
        break;
    }
    return {};
}

} // namespace lexo
