#pragma once

#include "LexoDesignSystem/Ambient/AmbientResponder.h"
#include "LexoFeatures/Practice/PracticePreferences.h"
#include "LexoFeatures/Practice/listening/ListeningViewModel.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoFeatures/Shell/AppRouter.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lexo {

class Clock;

// The practice screen's host: the three drills, the preferences they share, the responder the
// screen's background pulses with, and the drill shown. What the drills do for one another happens
// here, not in the screen: a new word order reloads the typing and spelling items, a new repeat count
// starts the typing lines again, the typing lines typed through and every spelling round done pulse
// the background, and leaving the listening drill for another stops its playback and sleep timer.
// The drill shown is the router's (the sidebar and the menus choose it from outside the screen, and
// it is remembered there). The practice screen entry builds the host over the drills it built; they,
// the preferences, the router and the clock outlive it.
class PracticeHost final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the practice screen entry")
    Q_PROPERTY(lexo::PracticeViewModel *typing READ typing CONSTANT)
    Q_PROPERTY(lexo::SpellingViewModel *spelling READ spelling CONSTANT)
    Q_PROPERTY(lexo::ListeningViewModel *listening READ listening CONSTANT)
    Q_PROPERTY(lexo::PracticePreferences *preferences READ preferences CONSTANT)
    Q_PROPERTY(lexo::AmbientResponder *ambientResponder READ ambientResponder CONSTANT)
    Q_PROPERTY(lexo::AppRouter::Drill mode READ mode NOTIFY modeChanged)

public:
    struct Drills {
        PracticeViewModel &typing;
        SpellingViewModel &spelling;
        ListeningViewModel &listening;
    };

    PracticeHost(const Drills &drills, PracticePreferences &preferences, AppRouter &router, Clock &clock,
        QObject *parent = nullptr);
    ~PracticeHost() override;

    [[nodiscard]] PracticeViewModel *typing() const { return &m_typing; }
    [[nodiscard]] SpellingViewModel *spelling() const { return &m_spelling; }
    [[nodiscard]] ListeningViewModel *listening() const { return &m_listening; }
    [[nodiscard]] PracticePreferences *preferences() const { return &m_preferences; }
    [[nodiscard]] AmbientResponder *ambientResponder() const { return m_ambient.get(); }
    [[nodiscard]] AppRouter::Drill mode() const { return m_mode; }

Q_SIGNALS:
    void modeChanged();

private:
    void followRouter();
    void reorderItems();
    void pulse();

    PracticeViewModel &m_typing;
    SpellingViewModel &m_spelling;
    ListeningViewModel &m_listening;
    PracticePreferences &m_preferences;
    AppRouter &m_router;
    std::unique_ptr<AmbientResponder> m_ambient;
    AppRouter::Drill m_mode;
};

} // namespace lexo
