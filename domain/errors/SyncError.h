/*
 * A sync error value: a kind plus one string whose meaning depends on it. The three text accessors
 * return the same member, so kind() tells which name fits.
 */
#pragma once

#include "domain/errors/TabledErrorFamily.h"

namespace lexo {

// Live sync and streamed responses.
class SyncError final : public TabledErrorFamily<SyncError> {
public:
    // The values index kSyncErrorRows, so both lists must keep the same order.
    enum class Kind { sseProtocolViolation, ndjsonMalformed, streamAborted, unknown, sseConnectionLost, eventBacklog };

    [[nodiscard]] static SyncError sseProtocolViolation(QString detail);
    [[nodiscard]] static SyncError ndjsonMalformed(QString line);
    [[nodiscard]] static SyncError streamAborted(QString reason);
    [[nodiscard]] static SyncError unknown(QString detail);
    [[nodiscard]] static SyncError sseConnectionLost();
    [[nodiscard]] static SyncError eventBacklog();

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The String payload: sseProtocolViolation's and unknown's detail, ndjsonMalformed's line,
    // streamAborted's reason.
    [[nodiscard]] const QString &detail() const { return m_text; }
    // Returns the full line; the shortening happens in diagnostics().
    [[nodiscard]] const QString &line() const { return m_text; }
    [[nodiscard]] const QString &reason() const { return m_text; }

    [[nodiscard]] QMap<QString, QString> diagnostics() const override;

private:
    explicit SyncError(Kind kind, QString text = {});

    Kind m_kind;
    // Empty for sseConnectionLost and eventBacklog.
    QString m_text;
};

} // namespace lexo
