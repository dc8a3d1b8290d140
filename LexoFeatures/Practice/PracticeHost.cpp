#include "LexoFeatures/Practice/PracticeHost.h"

namespace lexo {

PracticeHost::PracticeHost(
    const Drills &drills, PracticePreferences &preferences, AppRouter &router, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_typing(drills.typing)
    , m_spelling(drills.spelling)
    , m_listening(drills.listening)
    , m_preferences(preferences)
    , m_router(router)
    , m_ambient(std::make_unique<AmbientResponder>(clock))
    , m_mode(router.practiceDrill())
{
    connect(&router, &AppRouter::practiceModeChanged, this, &PracticeHost::followRouter);
    connect(&preferences, &PracticePreferences::wordOrderChanged, this, &PracticeHost::reorderItems);
    connect(&preferences, &PracticePreferences::repeatCountChanged, &m_typing, &PracticeViewModel::restartStream);
    connect(&m_typing, &PracticeViewModel::streamTypedThrough, this, &PracticeHost::pulse);
    connect(&m_spelling, &SpellingViewModel::roundsCompletedChanged, this, &PracticeHost::pulse);
}

PracticeHost::~PracticeHost() = default;

void PracticeHost::followRouter()
{
    const AppRouter::Drill next = m_router.practiceDrill();
    if (next == m_mode)
        return;
    // Playback and the sleep timer belong to the listening screen; the other drills keep their state.
    if (m_mode == AppRouter::Drill::listening)
        m_listening.stop();
    m_mode = next;
    Q_EMIT modeChanged();
}

void PracticeHost::reorderItems()
{
    // Each acts only with a group open; listening shuffles by its own setting.
    m_typing.reloadItems();
    m_spelling.reloadItems();
}

void PracticeHost::pulse()
{
    m_ambient->emit(AmbientEventKind::milestone);
}

} // namespace lexo
