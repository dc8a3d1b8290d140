// The parts of the capture screen that its QML calls: the dock's submit, the
// cards' actions and chips, the live turn's values and the tag sheet's inputs.
#include "LexoFeatures/Capture/CaptureView.h"

#include "LexoCards/CardValues.h"
#include "LexoCards/LexoCards.h"
#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/audio/AudioPlaybackServicing.h"
#include "LexoServices/identity/IdentitySessioning.h"
#include "domain/core/RawEnum.h"
#include "domain/word/Pronunciation.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lexo {

namespace {

// Gives the capture screen's QML its values and carries out its actions. Card actions arrive with
// a turn id, which is looked up when the action runs, so a card whose turn has gone does nothing.
// Restoring the timeline and loading the groups depend on hasSession. The live turn is handed over
// as a map whose keys beyond phase and query exist only while a translation is streaming.
QVariant screenOptionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

CaptureEntryPoint CaptureView::entryPoint() const
{
    // The presence of the coordinator alone decides whether this view counts as the floating one.
    return m_floatingFocusCoordinator ? CaptureEntryPoint::floating : CaptureEntryPoint::main;
}

void CaptureView::refreshNow()
{
    // The time is stored and signalled here, so texts that depend on it change together.
    m_now = m_clock.wallNow();
    Q_EMIT nowChanged();
}

// Works from the time passed in and does not read the clock, so the same arguments describe the
// same moment.
QString CaptureView::timeText(qint64 createdAtMs, const QDateTime &now) const
{
    return relativeTime(createdAtMs, now);
}

QVariantMap CaptureView::liveTurn() const
{
    const CaptureState &state = m_viewModel.state();
    QVariantMap turn { { QStringLiteral("phase"), static_cast<int>(state.kind()) },
        { QStringLiteral("query"), state.queryText() } };
    // A partial is read only in the streaming phase; the other phases end with the two keys above.
    if (state.kind() != CaptureState::Kind::streaming)
        return turn;
    const TranslatePartial &partial = state.latestPartial();
    const QString query = state.queryText();
    // The headword falls back from word to content to the query, while the spoken text skips
    // content. With no word, content "to run" and query "running", the headline shows "to run" and
    // "running" is spoken.
    turn.insert(QStringLiteral("headword"), partial.word.value_or(partial.content.value_or(query)));
    turn.insert(QStringLiteral("utterance"), partial.word.value_or(query));
    const std::optional<Pronunciation> pronunciation
        = Pronunciation::fromMapOrText(partial.pronunciationMap, partial.pronunciation);
    turn.insert(QStringLiteral("pronunciation"), pronunciation ? pronunciation->toJson().toVariant() : QVariant());
    const QString translation = partial.translation.value_or(QString());
    // A translation that is missing and one that is still empty both count as not there yet, and
    // the text is an empty string in either case.
    turn.insert(QStringLiteral("hasTranslation"), !translation.isEmpty());
    turn.insert(QStringLiteral("translation"), translation);
    // The gloss and the tags of a partial follow the same rules as those of a finished turn.
    CaptureTimelineItem shape;
    shape.meanings = partial.meanings;
    shape.contentType = partial.contentType;
    shape.frequency = partial.frequency;
    turn.insert(QStringLiteral("meanings"), CardValues::meaningObjects(shape.glossMeanings()));
    turn.insert(QStringLiteral("contentType"), rawValue(shape.glossContentType()));
    turn.insert(QStringLiteral("partOfSpeech"), screenOptionalText(partial.partOfSpeech));
    turn.insert(QStringLiteral("frequencyLabel"), screenOptionalText(shape.frequencyLabel()));
    turn.insert(QStringLiteral("scenario"), partial.scenario.value_or(QString()));
    return turn;
}

void CaptureView::setShown(bool shown)
{
    // Ends repeated calls early, so the voice input and the signal follow real changes only.
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_voiceInput->setShown(shown);
    Q_EMIT shownChanged();
}

void CaptureView::appear()
{
    refreshNow();
    // Groups are fetched on appearing only while none are loaded and a session exists; later
    // appearances use the ones at hand.
    if (m_library.groups().isEmpty() && hasSession())
        (void)m_library.loadGroups(false);
}

void CaptureView::restoreTimeline()
{
    if (hasSession())
        (void)m_viewModel.timeline().restore(CaptureTimeline::restoreLimit);
    else
        m_viewModel.queue().askForSession(); // its arrival restores the timeline
}

bool CaptureView::hasSession() const
{
    // Without an identity object the view counts as having a session, so restoring and loading are
    // not held back.
    return !m_identity || m_identity->state().hasUser();
}

void CaptureView::submitInput()
{
    m_viewModel.queue().submit(entryPoint());
    // Asked for after every submit, whatever the queue does with the input, so that typing can go
    // on.
    Q_EMIT focusInputRequested();
}

void CaptureView::speak(const QString &text)
{
    m_audio.speak(text);
}

void CaptureView::copyTranslationOf(const QString &id)
{
    // Looked up before the clipboard is touched, so an unknown id leaves its content as it was.
    const std::optional<CaptureTimelineItem> turn = turnWithID(id);
    if (!turn)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(turn->translation);
}

void CaptureView::deleteTurnOf(const QString &id)
{
    // The turn is held in a local here, so it outlives the timeline change that deleteTurn makes.
    if (const std::optional<CaptureTimelineItem> turn = turnWithID(id))
        m_viewModel.turnActions().deleteTurn(*turn);
}

void CaptureView::unsaveFromCardOf(const QString &id)
{
    const std::optional<CaptureTimelineItem> turn = turnWithID(id);
    if (!turn)
        return;
    (void)m_viewModel.turnActions().unsave(*turn);
}

QVariantList CaptureView::tagChipsOf(const QString &id, const CardTagPrefsItem &prefs) const
{
    const std::optional<CaptureTimelineItem> turn = turnWithID(id);
    if (!turn)
        return {};
    // The tag preferences are chosen by the turn's gloss content type, so a word and a sentence
    // can show different chips. An unknown turn has none.
    return CardValues::tagObjects(turn->tagSpecs(LexoCards::prefsFor(prefs.byType(), turn->glossContentType())));
}

} // namespace lexo
