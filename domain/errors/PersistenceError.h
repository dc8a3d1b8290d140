/*
 * A storage error value: a kind, a detail text and, for a migration, two version strings.
 * Instances come from the static factories, as the constructor is private, and there are no
 * setters.
 */
#pragma once

#include "domain/errors/TabledErrorFamily.h"

namespace lexo {

// The local store and files.
class PersistenceError final : public TabledErrorFamily<PersistenceError> {
public:
    // Indexes kPersistenceErrorRows by position, so reordering the kinds means reordering the
    // rows.
    enum class Kind {
        modelContainerInitFailed,
        migrationFailed,
        writeFailed,
        readFailed,
        schemaMismatch,
        unknown,
        storeCorrupted
    };

    [[nodiscard]] static PersistenceError modelContainerInitFailed(QString detail);
    [[nodiscard]] static PersistenceError migrationFailed(QString from, QString to, QString detail);
    [[nodiscard]] static PersistenceError writeFailed(QString detail);
    [[nodiscard]] static PersistenceError readFailed(QString detail);
    [[nodiscard]] static PersistenceError schemaMismatch(QString detail);
    [[nodiscard]] static PersistenceError unknown(QString detail);
    [[nodiscard]] static PersistenceError storeCorrupted();

    [[nodiscard]] Kind kind() const { return m_kind; }
    // Empty for storeCorrupted, whose factory takes no text.
    [[nodiscard]] const QString &detail() const { return m_detail; }
    // migrationFailed's versions.
    [[nodiscard]] const QString &from() const { return m_from; }
    [[nodiscard]] const QString &to() const { return m_to; }

    [[nodiscard]] QMap<QString, QString> diagnostics() const override;

private:
    explicit PersistenceError(Kind kind, QString detail = {}, QString from = {}, QString to = {});

    Kind m_kind;
    QString m_detail;
    // This and m_to stay empty unless migrationFailed() built the error.
    QString m_from;
    QString m_to;
};

} // namespace lexo
