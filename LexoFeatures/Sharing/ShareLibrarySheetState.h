#pragma once

#include "LexoServices/config/LexoRegion.h"
#include "domain/library/ShareLibraryResult.h"

#include "LexoFeatures/Sharing/LibrarySharing.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// The state of the sheet "分享词库" for one group: the chosen lifetime (long-lived or one extraction)
// and the action whose share is being created. Every action creates a fresh share through the
// library model, then copies its pass-phrase text or link (with a toast) or asks for the sharing
// popup, and closes the sheet; a failed create leaves the sheet open and idle.
class ShareLibrarySheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lexo::LibrarySharing *sharing READ sharing WRITE setSharing NOTIFY sharingChanged)
    Q_PROPERTY(QString groupId READ groupId WRITE setGroupId NOTIFY groupChanged)
    Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY groupChanged)
    // The group's word count; absent counts as 0.
    Q_PROPERTY(int wordCount READ wordCount WRITE setWordCount NOTIFY groupChanged)
    // "cn" or "intl".
    Q_PROPERTY(QString region READ regionName WRITE setRegionName NOTIFY regionChanged)
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY groupChanged)
    Q_PROPERTY(QVariantList actions READ actionsValue NOTIFY regionChanged)
    Q_PROPERTY(bool singleUse READ singleUse WRITE setSingleUse NOTIFY singleUseChanged)
    // The action being worked on ("copyText", "copyURL", "systemShare"); empty while idle.
    Q_PROPERTY(QString working READ workingName NOTIFY workingChanged)

public:
    enum class WorkingAction { copyText, copyURL, systemShare };

    explicit ShareLibrarySheetState(QObject *parent = nullptr);

    [[nodiscard]] static QList<WorkingAction> regionActions(LexoRegion region);
    [[nodiscard]] static QString actionName(WorkingAction action);
    [[nodiscard]] static QString actionLabel(WorkingAction action);
    // "ghost" for the sharing popup; "primary" for the region's first action, else "secondary".
    [[nodiscard]] static QString actionVariant(WorkingAction action, LexoRegion region);
    // "「name」 · N 个词条".
    [[nodiscard]] static QString summaryLine(const QString &name, std::optional<qint64> wordCount);
    // China: the text alone; global: the text, then the link when it parses as a URL.
    [[nodiscard]] static QStringList shareItems(const ShareLibraryResult &result, LexoRegion region);

    [[nodiscard]] LibrarySharing *sharing() const { return m_sharing; }
    void setSharing(LibrarySharing *sharing);
    [[nodiscard]] const QString &groupId() const { return m_groupId; }
    void setGroupId(const QString &id);
    [[nodiscard]] const QString &groupName() const { return m_groupName; }
    void setGroupName(const QString &name);
    [[nodiscard]] int wordCount() const { return m_wordCount; }
    void setWordCount(int count);
    [[nodiscard]] LexoRegion region() const { return m_region; }
    void setRegion(LexoRegion region);
    [[nodiscard]] QString regionName() const;
    void setRegionName(const QString &name);
    [[nodiscard]] QString summaryLine() const { return summaryLine(m_groupName, m_wordCount); }
    [[nodiscard]] bool singleUse() const { return m_singleUse; }
    void setSingleUse(bool singleUse);
    [[nodiscard]] std::optional<WorkingAction> working() const { return m_working; }
    [[nodiscard]] QString workingName() const { return m_working ? actionName(*m_working) : QString(); }

    // The button handler of one action, by name; nothing while another action works.
    Q_INVOKABLE void share(const QString &action);
    QCoro::Task<> runShare(WorkingAction action);

Q_SIGNALS:
    void sharingChanged();
    void groupChanged();
    void regionChanged();
    void singleUseChanged();
    void workingChanged();
    // The sheet is done; the screen closes it.
    void dismissed();

private:
    [[nodiscard]] QVariantList actionsValue() const;
    void setWorking(std::optional<WorkingAction> working);

    QPointer<LibrarySharing> m_sharing;
    QString m_groupId;
    QString m_groupName;
    int m_wordCount = 0;
    LexoRegion m_region = LexoRegion::intl;
    bool m_singleUse = false;
    std::optional<WorkingAction> m_working;
};

} // namespace lexo
