/*
 * Turns a pasted share text into a preview and then into an import, with both requests run as
 * coroutines on the LibrarySharing object. Fetching parses the input into a reference, and a
 * successful answer stores the preview and that reference together. The import later uses the
 * stored reference, so editing the field after a preview does not change what gets imported. Both
 * requests share the loading flag, which also feeds canPreview, and both must recheck their
 * guarded pointers after suspending because the sheet may be destroyed meanwhile.
 */
#include "LexoFeatures/Sharing/ImportLibrarySheetState.h"

#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Sharing/LibrarySharing.h"
#include "LexoFeatures/Sharing/ShareCountText.h"
#include "LexoPlatform/ErrorState.h"
#include "LexoServices/library/ShareCodeParser.h"
#include "domain/errors/DomainError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

namespace lexo {

ImportLibrarySheetState::ImportLibrarySheetState(QObject *parent)
    : QObject(parent)
{
}

QString ImportLibrarySheetState::ownerLine(const SharePreviewResult &preview)
{
    return LexoTexts::formatted(QStringLiteral("sharing.ownerLine"),
        { preview.owner.displayName, ShareCountText::of(preview.library.wordCount) });
}

QString ImportLibrarySheetState::moreLine(double wordCount)
{
    // The test is negated so that NaN also yields an empty line. A count of 5 gives nothing
    // because the preview already shows five words, while 6 gives the line with "6".
    if (!(wordCount > 5))
        return {};
    return LexoTexts::formatted(QStringLiteral("sharing.moreLine"), { ShareCountText::of(wordCount) });
}

QString ImportLibrarySheetState::importMessage(const ShareImportResult &result)
{
    // An already imported library gets its own message, which leaves out the imported count.
    if (result.alreadyImported)
        return LexoTexts::formatted(QStringLiteral("sharing.alreadyImported"), { result.libraryName });
    return LexoTexts::formatted(
        QStringLiteral("sharing.imported"), { ShareCountText::of(result.imported), result.libraryName });
}

void ImportLibrarySheetState::setSharing(LibrarySharing *sharing)
{
    if (sharing == m_sharing)
        return;
    m_sharing = sharing;
    Q_EMIT sharingChanged();
}

void ImportLibrarySheetState::setInitialInput(const QString &text)
{
    if (text == m_initialInput)
        return;
    m_initialInput = text;
    Q_EMIT initialInputChanged();
}

void ImportLibrarySheetState::setInput(const QString &text)
{
    if (text == m_input)
        return;
    // canPreview is derived from the input and the loading flag, so its value is taken before the
    // change and compared afterwards. Going from "" to "a" while idle emits canPreviewChanged;
    // going from "a" to "ab" emits only inputChanged.
    const bool could = canPreview();
    m_input = text;
    Q_EMIT inputChanged();
    if (canPreview() != could)
        Q_EMIT canPreviewChanged();
}

QString ImportLibrarySheetState::previewName() const
{
    return m_preview ? m_preview->library.name : QString();
}

QString ImportLibrarySheetState::ownerLine() const
{
    return m_preview ? ownerLine(*m_preview) : QString();
}

QVariantList ImportLibrarySheetState::previewWords() const
{
    QVariantList words;
    if (!m_preview)
        return words;
    // mid caps the list at five and returns a shorter list whole, so no length check is needed.
    for (const SharePreviewWord &word : m_preview->words.mid(0, 5)) {
        words.append(QVariantMap { { QStringLiteral("content"), word.content },
            { QStringLiteral("primaryTranslation"), word.primaryTranslation } });
    }
    return words;
}

QString ImportLibrarySheetState::moreLine() const
{
    return m_preview ? moreLine(m_preview->library.wordCount) : QString();
}

void ImportLibrarySheetState::start()
{
    if (m_initialInput.isEmpty()) {
        Q_EMIT focusFieldRequested();
        return;
    }
    // The input must be set first, since fetchPreview parses m_input and not the initial text.
    setInput(m_initialInput);
    fetchPreview();
}

void ImportLibrarySheetState::pasteFromClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard text leaves the current input and preview as they are.
    if (text.isEmpty())
        return;
    setInput(text);
    fetchPreview();
}

void ImportLibrarySheetState::fetchPreview()
{
    (void)runFetchPreview();
}

QCoro::Task<> ImportLibrarySheetState::runFetchPreview()
{
    // The flag is set further down with no suspension in between, so a second call cannot slip
    // past this check.
    if (m_isLoading)
        co_return;
    const std::optional<QString> reference = ShareCodeParser::parse(m_input);
    // Unrecognised text is reported without a request, and the loading flag is never raised.
    if (!reference) {
        setError(ErrorState::of(DomainError::invalidInput(
            QStringLiteral("shareCode"), LexoTexts::string(QStringLiteral("sharing.inputNotRecognised")))));
        co_return;
    }
    const QPointer<ImportLibrarySheetState> self(this);
    const QPointer<LibrarySharing> sharing(m_sharing);
    if (!sharing)
        co_return;
    setIsLoading(true);
    setError(std::nullopt);
    std::optional<SharePreviewResult> preview;
    // The outcome is kept in optionals because co_await is not allowed inside a catch block, and
    // so that the code after the try handles success and failure in one place.
    std::optional<ErrorState> failure;
    try {
        QCoro::Task<SharePreviewResult> previewing = sharing->previewShare(*reference);
        preview = co_await std::move(previewing);
    } catch (...) {
        failure
            = errorState(std::current_exception()).toldAs(LexoTexts::string(QStringLiteral("sharing.shareNotFound")));
    }
    // Members may be touched only after this check, as the sheet can be destroyed while the
    // request is suspended.
    if (!self)
        co_return;
    if (preview) {
        m_preview = std::move(preview);
        // Stored with the preview so that runImport asks for the share the user actually saw. A
        // failed fetch changes neither of the two.
        m_previewSlug = reference;
        Q_EMIT previewChanged();
    } else {
        setError(failure);
    }
    setIsLoading(false);
}

void ImportLibrarySheetState::useAnotherCode()
{
    const bool had = m_preview.has_value();
    // Preview and reference are dropped together, which makes runImport return early until another
    // preview succeeds. The input text is kept.
    m_preview.reset();
    m_previewSlug.reset();
    if (had)
        Q_EMIT previewChanged();
    setError(std::nullopt);
    Q_EMIT focusFieldRequested();
}

void ImportLibrarySheetState::performImport()
{
    (void)runImport();
}

QCoro::Task<> ImportLibrarySheetState::runImport()
{
    if (!m_previewSlug || m_isLoading || !m_sharing)
        co_return;
    const QPointer<ImportLibrarySheetState> self(this);
    const QPointer<LibrarySharing> sharing(m_sharing);
    // Copied out because the member can be reset or destroyed while the import is suspended.
    const QString slug = *m_previewSlug;
    setIsLoading(true);
    setError(std::nullopt);
    std::optional<ShareImportResult> result;
    std::optional<ErrorState> failure;
    try {
        QCoro::Task<ShareImportResult> importing = sharing->importShare(slug);
        result = co_await std::move(importing);
    } catch (...) {
        failure
            = errorState(std::current_exception()).toldAs(LexoTexts::string(QStringLiteral("sharing.importFailed")));
    }
    // Done before the check on self, so the toast depends only on the sharing object being alive
    // and not on the sheet.
    if (result && sharing) {
        if (FeedbackCenter *feedback = sharing->feedbackCenter())
            feedback->success(importMessage(*result), LexoIcon::check);
    }
    if (!self)
        co_return;
    if (result)
        Q_EMIT dismissed();
    else
        setError(failure);
    // Checked again because a handler of dismissed may already have deleted this object.
    if (self)
        setIsLoading(false);
}

void ImportLibrarySheetState::setError(const std::optional<ErrorState> &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void ImportLibrarySheetState::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    // Same before-and-after comparison as in setInput, for the other half of canPreview: with text
    // in the field, starting a request turns it false and finishing turns it true.
    const bool could = canPreview();
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
    if (canPreview() != could)
        Q_EMIT canPreviewChanged();
}

} // namespace lexo
