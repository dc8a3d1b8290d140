#pragma once

#include "domain/library/ShareImportResult.h"
#include "domain/library/SharePreviewResult.h"

#include "LexoFeatures/Sharing/LibrarySharing.h"
#include "LexoPlatform/ErrorState.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// The state of the sheet "凭口令提取词库": the pasted text, the preview of the share it names and the
// extraction into the user's libraries. `isLoading` is the one guard: at most one request runs.
// Requests are not tied to the sheet: a successful import still posts its toast after it closed.
class ImportLibrarySheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lexo::LibrarySharing *sharing READ sharing WRITE setSharing NOTIFY sharingChanged)
    Q_PROPERTY(QString initialInput READ initialInput WRITE setInitialInput NOTIFY initialInputChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    // Why the code found no share or the import failed, in the sheet's own words; empty without.
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(lexo::ErrorState error READ shownError NOTIFY errorChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool canPreview READ canPreview NOTIFY canPreviewChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged)
    Q_PROPERTY(QString previewName READ previewName NOTIFY previewChanged)
    Q_PROPERTY(QString ownerLine READ ownerLine NOTIFY previewChanged)
    // The first five words: { content, primaryTranslation }.
    Q_PROPERTY(QVariantList previewWords READ previewWords NOTIFY previewChanged)
    // "…共 N 个词条" above five entries, else empty.
    Q_PROPERTY(QString moreLine READ moreLine NOTIFY previewChanged)

public:
    explicit ImportLibrarySheetState(QObject *parent = nullptr);

    // "<owner> 分享 · N 个词条".
    [[nodiscard]] static QString ownerLine(const SharePreviewResult &preview);
    [[nodiscard]] static QString moreLine(double wordCount);
    // The toast after an import.
    [[nodiscard]] static QString importMessage(const ShareImportResult &result);

    [[nodiscard]] LibrarySharing *sharing() const { return m_sharing; }
    void setSharing(LibrarySharing *sharing);
    [[nodiscard]] const QString &initialInput() const { return m_initialInput; }
    void setInitialInput(const QString &text);
    [[nodiscard]] const QString &input() const { return m_input; }
    void setInput(const QString &text);
    [[nodiscard]] const std::optional<ErrorState> &error() const { return m_error; }
    [[nodiscard]] bool hasError() const { return m_error.has_value(); }
    [[nodiscard]] ErrorState shownError() const { return m_error.value_or(ErrorState {}); }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool canPreview() const { return !m_isLoading && !m_input.trimmed().isEmpty(); }
    [[nodiscard]] const std::optional<SharePreviewResult> &preview() const { return m_preview; }
    [[nodiscard]] bool hasPreview() const { return m_preview.has_value(); }
    [[nodiscard]] const std::optional<QString> &previewSlug() const { return m_previewSlug; }
    [[nodiscard]] QString previewName() const;
    [[nodiscard]] QString ownerLine() const;
    [[nodiscard]] QVariantList previewWords() const;
    [[nodiscard]] QString moreLine() const;

    // The appearance: an empty initial input asks for the field's focus; any other is previewed.
    Q_INVOKABLE void start();
    Q_INVOKABLE void pasteFromClipboard();
    Q_INVOKABLE void fetchPreview();
    // "换一个口令": back to the field with its text.
    Q_INVOKABLE void useAnotherCode();
    Q_INVOKABLE void performImport();

    QCoro::Task<> runFetchPreview();
    QCoro::Task<> runImport();

Q_SIGNALS:
    void sharingChanged();
    void initialInputChanged();
    void inputChanged();
    void errorChanged();
    void isLoadingChanged();
    void canPreviewChanged();
    void previewChanged();
    void focusFieldRequested();
    // The sheet is done; the screen closes it.
    void dismissed();

private:
    void setError(const std::optional<ErrorState> &error);
    void setIsLoading(bool loading);

    QPointer<LibrarySharing> m_sharing;
    QString m_initialInput;
    QString m_input;
    std::optional<ErrorState> m_error;
    bool m_isLoading = false;
    std::optional<SharePreviewResult> m_preview;
    std::optional<QString> m_previewSlug;
};

} // namespace lexo
