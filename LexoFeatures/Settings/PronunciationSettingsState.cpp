/*
 * Serves the accent and voice choice straight from the user defaults, with no copy of its own, so
 * each getter parses the stored text again. Choices are written to the defaults first; the push
 * then reads them back and sends accent and gender together. The setters emit nothing themselves:
 * `storedChanged` comes from the defaults' observer, whoever wrote the value. The sample's phase
 * is likewise read from the player on demand, and only its change signal is passed on.
 */
#include "LexoFeatures/Settings/PronunciationSettingsState.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "LexoServices/account/AudioSettingsSyncing.h"
#include "LexoServices/audio/AudioPlaybackServicing.h"
#include "LexoServices/streams/Detached.h"

#include "domain/settings/Gender.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/word/Accent.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>

#include <optional>

namespace lexo {

namespace {

QString pronunciationSample(Accent accent)
{
    switch (accent) {
    case Accent::enUS:
        return QStringLiteral("Hello, how are you today?");
    case Accent::enGB:
        return QStringLiteral("Good morning, lovely weather today.");
    case Accent::enAU:
        return QStringLiteral("G'day mate, how's it going?");
    case Accent::enIN:
        return QStringLiteral("Hello, nice to meet you.");
    }
    // Covers a value outside the cases above; it gets the same sentence as American.
    return QStringLiteral("Hello, how are you today?");
}

// The stored accent, American for an unknown text.
Accent pronunciationAccent(const QString &stored)
{
    return fromRawValue<Accent>(stored).value_or(Accent::enUS);
}

// Anything but exactly "male" counts as female, in line with the default in `gender()`.
Gender pronunciationGender(const QString &stored)
{
    return stored == u"male" ? Gender::male : Gender::female;
}

// "男声" or "女声", as the voice rows and the summary name it.
QString genderName(Gender gender)
{
    return LexoTexts::string(
        gender == Gender::male ? QStringLiteral("settings.maleVoice") : QStringLiteral("settings.femaleVoice"));
}

} // namespace

PronunciationSettingsState::PronunciationSettingsState(UserDefaults &defaults, AudioSettingsSyncing &sync,
    AudioPlaybackServicing &playback, bool limited, CrashReporter &crashReporter, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_sync(sync)
    , m_playback(playback)
    , m_limited(limited)
    , m_crashReporter(crashReporter)
{
    connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this](const QString &key) {
        // One signal serves both keys, so a change of accent also makes bindings on `gender` read
        // again.
        if (key == LexoSettingsKeys::audioAccent || key == LexoSettingsKeys::audioGender)
            Q_EMIT storedChanged();
    });
    connect(&playback, &AudioPlaybackServicing::playbackPhaseChanged, this,
        &PronunciationSettingsState::samplePhaseChanged);
}

QString PronunciationSettingsState::accent() const
{
    // Only an absent value is replaced. An unknown stored text is returned as it is, so callers
    // that need an `Accent` must parse it and handle failure.
    return m_defaults.string(LexoSettingsKeys::audioAccent).value_or(QStringLiteral("en-US"));
}

QString PronunciationSettingsState::gender() const
{
    return m_defaults.string(LexoSettingsKeys::audioGender).value_or(QStringLiteral("female"));
}

QVariantList PronunciationSettingsState::accentChoices() const
{
    QVariantList choices;
    for (const Accent accent : lexo::accentChoices(m_limited))
        choices.append(QVariantMap {
            { QStringLiteral("value"), rawValue(accent) }, { QStringLiteral("label"), displayName(accent) } });
    return choices;
}

QString PronunciationSettingsState::note() const
{
    const std::optional<Accent> stored = fromRawValue<Accent>(accent());
    // An empty optional differs from both accents, so an unknown text returns here without a note,
    // and below this line `stored` is one of the two.
    if (stored != Accent::enAU && stored != Accent::enIN)
        return {};
    return LexoTexts::formatted(QStringLiteral("settings.accentNoIPANote"),
        { LexoTexts::string(stored == Accent::enAU ? QStringLiteral("settings.accentShortAU")
                                                   : QStringLiteral("settings.accentShortIN")) });
}

QVariantList PronunciationSettingsState::voices() const
{
    // The rows use the parsed accent: with an unknown text stored, `accent()` still returns that
    // text while the rows show the American voices.
    const Accent shown = pronunciationAccent(accent());
    QVariantList rows;
    for (const Gender gender : { Gender::male, Gender::female }) {
        const QString raw = rawValue(gender);
        // The raw value also becomes part of the name's text key, `voice.<accent>.<gender>`, so an
        // added accent needs a text for both genders.
        rows.append(QVariantMap { { QStringLiteral("gender"), raw },
            { QStringLiteral("name"), LexoTexts::string(QString(u"voice." + rawValue(shown) + u'.' + raw)) },
            { QStringLiteral("detail"), QString(displayName(shown) + genderName(gender)) } });
    }
    return rows;
}

PronunciationSettingsState::SamplePhase PronunciationSettingsState::samplePhase() const
{
    const std::optional<AudioPlaybackServicing::PlaybackPhase> phase = m_playback.playbackPhase();
    if (!phase)
        return SamplePhase::idle;
    // Every phase other than loading counts as playing, so a phase added to the player would show
    // as playing until it is handled here.
    return *phase == AudioPlaybackServicing::PlaybackPhase::loading ? SamplePhase::loading : SamplePhase::playing;
}

QString PronunciationSettingsState::sampleText() const
{
    return pronunciationSample(pronunciationAccent(accent()));
}

QString PronunciationSettingsState::summary() const
{
    return displayName(pronunciationAccent(accent())) + QStringLiteral(" · ")
        + genderName(pronunciationGender(gender()));
}

void PronunciationSettingsState::selectAccent(const QString &accent)
{
    m_defaults.setValue(LexoSettingsKeys::audioAccent, accent);
    // Has to follow the write: `pushVoice` takes no arguments and reads the defaults, so calling
    // it earlier would send the previous accent.
    pushVoice();
}

void PronunciationSettingsState::selectVoice(const QString &gender)
{
    // Choosing the current voice again skips the write and the push but still plays the sample
    // below, so a repeated tap replays it.
    if (gender != this->gender()) {
        m_defaults.setValue(LexoSettingsKeys::audioGender, gender);
        pushVoice();
    }
    // `speak` gets the sentence without a gender, and it runs only after a new choice has been
    // stored.
    m_playback.speak(sampleText());
}

void PronunciationSettingsState::enforceRegionAccent()
{
    const std::optional<Accent> stored = fromRawValue<Accent>(accent());
    // A text that names no accent is left in the defaults, since the other readers already treat
    // it as American. An absent value reads as "en-US" and is checked against the region like a
    // stored one.
    if (!stored || lexo::accentChoices(m_limited).contains(*stored))
        return;
    m_defaults.setValue(LexoSettingsKeys::audioAccent, QStringLiteral("en-US"));
    pushVoice();
}

// Sends parsed values, so an unknown accent text goes out as American. The task runs detached and
// callers do not wait for it.
void PronunciationSettingsState::pushVoice()
{
    // The stored choice stays whatever the account answers.
    (void)detached(m_sync.pushVoice(pronunciationAccent(accent()), pronunciationGender(gender())), m_crashReporter,
        LexoLog::sync(), QStringLiteral("push voice"));
}

} // namespace lexo
