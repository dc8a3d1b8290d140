#pragma once

#include "domain/errors/TabledErrorFamily.h"

namespace lexo {

// Rules of the product and its backend.
class DomainError final : public TabledErrorFamily<DomainError> {
public:
    enum class Kind { invalidInput, notFound, duplicateEntity, businessRule, unknown, aiConsentRequired };

    [[nodiscard]] static DomainError invalidInput(QString field, QString reason);
    [[nodiscard]] static DomainError notFound(QString entity, QString id);
    [[nodiscard]] static DomainError duplicateEntity(QString entity, QString id);
    [[nodiscard]] static DomainError businessRule(QString rule, QString message);
    [[nodiscard]] static DomainError unknown(QString detail);
    [[nodiscard]] static DomainError aiConsentRequired();

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The first payload: invalidInput's field, notFound's and duplicateEntity's entity, businessRule's
    // rule, unknown's detail.
    [[nodiscard]] const QString &field() const { return m_first; }
    [[nodiscard]] const QString &entity() const { return m_first; }
    [[nodiscard]] const QString &rule() const { return m_first; }
    [[nodiscard]] const QString &detail() const { return m_first; }
    // The second payload: invalidInput's reason, the entity cases' id, businessRule's message.
    [[nodiscard]] const QString &reason() const { return m_second; }
    [[nodiscard]] const QString &id() const { return m_second; }
    [[nodiscard]] const QString &message() const { return m_second; }

    // invalidInput's and businessRule's message is their own payload.
    [[nodiscard]] QString userMessage() const override;
    [[nodiscard]] QMap<QString, QString> diagnostics() const override;

private:
    explicit DomainError(Kind kind, QString first = {}, QString second = {});

    Kind m_kind;
    QString m_first;
    QString m_second;
};

} // namespace lexo
