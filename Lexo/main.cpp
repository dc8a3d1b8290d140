#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/AmbientPolicy.h"
#include "LexoDesignSystem/LexoFonts.h"
#include "LexoDesignSystem/LexoIcon.h"
#include "LexoDesignSystem/LexoMotion.h"
#include "LexoPlatform/DesktopSystemSignals.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/PcmPlayer.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/SpeechSynthesizer.h"
#include "LexoPlatform/SystemAccessibilitySettings.h"
#include "LexoPlatform/UnixSignalWatcher.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/audio/RemoteTTSService.h"
#include "LexoServices/audio/TTSService.h"
#include "LexoServices/config/LexoConfig.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>

#include <memory>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Lexo"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("fernwick.com"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.fernwick.lexo"));

    // A session logout or `kill` asks politely; leave through the event loop so that pending writes
    // finish.
    lexo::UnixSignalWatcher signals({ SIGTERM, SIGINT, SIGHUP });
    QObject::connect(&signals, &lexo::UnixSignalWatcher::signalReceived, &app, [](int signal) {
        lexo::LexoLog::notice(lexo::LexoLog::app(), u"Quit requested · signal %d", { signal });
        QCoreApplication::quit();
    });

    lexo::LexoFonts::install();
    lexo::SystemAccessibilitySettings accessibility;
    lexo::LexoMotion motion(accessibility);
    lexo::LexoMotion::install(&motion);
    // One policy for every ambient background: one set of system watchers, one heat poller.
    lexo::DesktopSystemSignals systemSignals;
    lexo::AmbientPolicy ambientPolicy(systemSignals, accessibility);
    lexo::AmbientPolicy::install(&ambientPolicy);

    const std::unique_ptr<QSettings> settings = lexo::SettingsUserDefaults::openStandardSettings();
    lexo::SettingsUserDefaults defaults(*settings);
    lexo::SpeechSynthesizer synthesizer;
    lexo::TTSService systemSpeech(synthesizer);
    lexo::AudioPlaybackService playback(defaults, systemSpeech, [&defaults](lexo::ApiClient &apiClient) {
        return lexo::RemoteTTSService::make(
            apiClient, defaults, lexo::LexoConfig::current().region(), std::make_unique<lexo::PcmPlayer>());
    });

    // Word cards light up while the player speaks their text and show the accent chosen for speech,
    // also after a settings pull rewrites it.
    lexo::PlaybackUtterance utterance(playback);
    lexo::PlaybackUtterance::install(&utterance);
    lexo::AudioAccentSetting accent(defaults);
    lexo::AudioAccentSetting::install(&accent);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    lexo::LexoIcon::installProvider(engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [](QObject *object, const QUrl &) {
        if (auto *window = qobject_cast<QQuickWindow *>(object))
            lexo::LexoLog::notice(lexo::LexoLog::app(), u"Main window shown · title=%{public}s", { window->title() });
    });
    engine.load(QUrl(QStringLiteral("qrc:/Lexo/App/qml/Main.qml")));
    return QGuiApplication::exec();
}
