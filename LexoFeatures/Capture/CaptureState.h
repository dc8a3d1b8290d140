#pragma once

#include "LexoPlatform/ErrorState.h"
#include "domain/capture/TranslatePartial.h"
#include "domain/capture/TranslateResult.h"
#include "domain/errors/LexoError.h"

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace lexo {

// The live turn of the capture screen: nothing in flight, a job started, partials streaming in, the
// final result, or the failure. One case at a time; a value (the error is shared, never changed).
class CaptureState {
    Q_GADGET
    QML_VALUE_TYPE(captureState)
    Q_PROPERTY(QString query READ queryText CONSTANT)
    Q_PROPERTY(bool isBusy READ isBusy CONSTANT)
    Q_PROPERTY(lexo::ErrorState error READ errorState CONSTANT)

public:
    enum class Kind { idle, submitting, streaming, finalized, failed };

    CaptureState() = default;

    [[nodiscard]] static CaptureState idle() { return {}; }
    [[nodiscard]] static CaptureState submitting(QString query);
    [[nodiscard]] static CaptureState streaming(QString query, TranslatePartial latestPartial);
    [[nodiscard]] static CaptureState finalized(QString query, TranslateResult result);
    [[nodiscard]] static CaptureState failed(QString query, const LexoError &error);

    [[nodiscard]] Kind kind() const { return m_kind; }
    // Every case but idle carries its query.
    [[nodiscard]] std::optional<QString> query() const;
    [[nodiscard]] bool isBusy() const { return m_kind == Kind::submitting || m_kind == Kind::streaming; }
    // The payloads of their cases; empty values for the others.
    [[nodiscard]] const TranslatePartial &latestPartial() const { return m_partial; }
    [[nodiscard]] const TranslateResult &result() const { return m_result; }
    // The failure of the failed case, none otherwise.
    [[nodiscard]] const LexoError *error() const { return m_error.get(); }

    [[nodiscard]] QString queryText() const { return m_query; }
    [[nodiscard]] bool hasQuery() const { return m_kind != Kind::idle; }
    [[nodiscard]] ErrorState errorState() const;

private:
    CaptureState(Kind kind, QString query);

    Kind m_kind = Kind::idle;
    QString m_query;
    TranslatePartial m_partial;
    TranslateResult m_result;
    std::shared_ptr<const LexoError> m_error;
};

} // namespace lexo

Q_DECLARE_METATYPE(lexo::CaptureState)
