#pragma once

#include "domain/library/ShareMineItem.h"

#include "LexoFeatures/Sharing/LibrarySharing.h"
#include "LexoPlatform/ErrorState.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// The state of the sheet "管理我的分享": the user's shares as last loaded, the message shown in their
// place, the share whose revocation runs and the one the confirmation asks about. Nothing is changed
// locally: after a revocation the list is what the reload returns.
class ManageSharesSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lexo::LibrarySharing *sharing READ sharing WRITE setSharing NOTIFY sharingChanged)
    // False until a load succeeded.
    Q_PROPERTY(bool loaded READ loaded NOTIFY sharesChanged)
    // One map per share: shareId, libraryName, codeLine, countsLine, active.
    Q_PROPERTY(QVariantList shares READ sharesValue NOTIFY sharesChanged)
    // The failure of the last load or revocation, told in the sheet's own words; empty without.
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(lexo::ErrorState error READ shownError NOTIFY errorChanged)
    Q_PROPERTY(QString revokingID READ revokingID NOTIFY revokingIDChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY confirmingChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY confirmingChanged)

public:
    explicit ManageSharesSheetState(QObject *parent = nullptr);

    // "分享中", "已撤销", "已过期", "已达提取上限"; "未知状态" for any other (its raw value logged once).
    [[nodiscard]] static QString statusLabel(const QString &status);
    // "#CODE#" or "（旧链接 · 无口令）", then "仅限 1 次" for a single-use share, joined by " · ".
    [[nodiscard]] static QString codeLine(const ShareMineItem &share);
    // "<status> · 提取 N · 浏览 M", the counts truncated toward zero.
    [[nodiscard]] static QString countsLine(const ShareMineItem &share);
    // What the server knows the share by: its pass-phrase, else its token.
    [[nodiscard]] static QString shareReference(const ShareMineItem &share);
    [[nodiscard]] static bool isActive(const ShareMineItem &share) { return share.status == u"active"; }

    [[nodiscard]] LibrarySharing *sharing() const { return m_sharing; }
    void setSharing(LibrarySharing *sharing);
    [[nodiscard]] const std::optional<QList<ShareMineItem>> &shares() const { return m_shares; }
    [[nodiscard]] bool loaded() const { return m_shares.has_value(); }
    [[nodiscard]] const std::optional<ErrorState> &error() const { return m_error; }
    [[nodiscard]] bool hasError() const { return m_error.has_value(); }
    [[nodiscard]] ErrorState shownError() const { return m_error.value_or(ErrorState {}); }
    [[nodiscard]] const QString &revokingID() const { return m_revokingID; }
    [[nodiscard]] bool confirming() const { return m_confirmingRevoke.has_value(); }
    [[nodiscard]] QString confirmTitle() const;

    Q_INVOKABLE void loadShares();
    // "撤销" on a row: asks for confirmation.
    Q_INVOKABLE void requestRevoke(const QString &shareId);
    // "撤销分享": revokes the share asked about; "取消" and every other way out clears the question.
    Q_INVOKABLE void confirmRevoke();
    Q_INVOKABLE void cancelRevoke();

    QCoro::Task<> runLoadShares();
    QCoro::Task<> runRevoke(ShareMineItem share);

Q_SIGNALS:
    void sharingChanged();
    void sharesChanged();
    void errorChanged();
    void revokingIDChanged();
    void confirmingChanged();

private:
    [[nodiscard]] QVariantList sharesValue() const;
    void setError(const std::optional<ErrorState> &error);
    void setRevokingID(const QString &id);

    QPointer<LibrarySharing> m_sharing;
    std::optional<QList<ShareMineItem>> m_shares;
    std::optional<ErrorState> m_error;
    QString m_revokingID;
    std::optional<ShareMineItem> m_confirmingRevoke;
};

} // namespace lexo
