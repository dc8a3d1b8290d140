#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class AudioPlaybackServicing;
class AudioSettingsSyncing;
class CrashReporter;
class UserDefaults;

// The pronunciation page's state over the stored accent and gender ("lexo.settings.audioAccent",
// "lexo.settings.audioGender"), followed live. The chips are the region's accents; the voice rows
// the male and female voice of the stored accent (American for an unknown text). Every choice is
// stored first, then pushed to the account (a failed push is dropped); a tap on a voice plays the
// accent's sample sentence. A stored accent the region does not offer becomes American when the
// page is shown, and that is pushed too.
class PronunciationSettingsState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings state")
    Q_PROPERTY(QString accent READ accent NOTIFY storedChanged)
    Q_PROPERTY(QString gender READ gender NOTIFY storedChanged)
    // { value, label } per accent the region offers.
    Q_PROPERTY(QVariantList accentChoices READ accentChoices CONSTANT)
    // The note of an accent without standard phonetics; empty otherwise.
    Q_PROPERTY(QString note READ note NOTIFY storedChanged)
    // { gender, name, detail } for the male, then the female voice.
    Q_PROPERTY(QVariantList voices READ voices NOTIFY storedChanged)
    // What the player does with a sample.
    Q_PROPERTY(lexo::PronunciationSettingsState::SamplePhase samplePhase READ samplePhase NOTIFY samplePhaseChanged)

public:
    enum class SamplePhase { idle, loading, playing };
    Q_ENUM(SamplePhase)

    // A failed push of the voice is logged and reported through `crashReporter`; all outlive the state.
    PronunciationSettingsState(UserDefaults &defaults, AudioSettingsSyncing &sync, AudioPlaybackServicing &playback,
        bool limited, CrashReporter &crashReporter, QObject *parent = nullptr);

    [[nodiscard]] QString accent() const;
    [[nodiscard]] QString gender() const;
    [[nodiscard]] QVariantList accentChoices() const;
    [[nodiscard]] QString note() const;
    [[nodiscard]] QVariantList voices() const;
    [[nodiscard]] SamplePhase samplePhase() const;
    // The sample sentence of the stored accent.
    [[nodiscard]] QString sampleText() const;
    // "美式 · 女声": the settings root's summary of the stored choice.
    [[nodiscard]] QString summary() const;

    Q_INVOKABLE void selectAccent(const QString &accent);
    Q_INVOKABLE void selectVoice(const QString &gender);
    Q_INVOKABLE void enforceRegionAccent();

Q_SIGNALS:
    void storedChanged();
    void samplePhaseChanged();

private:
    void pushVoice();

    UserDefaults &m_defaults;
    AudioSettingsSyncing &m_sync;
    AudioPlaybackServicing &m_playback;
    bool m_limited;
    CrashReporter &m_crashReporter;
};

} // namespace lexo
