// lexo-voice: speaks one text with the system's speech engine, in a process of its own, and ends
// when it has been spoken. SpeechSynthesizer starts one for each utterance and kills it to stop it,
// so that whatever the engine does to its own process (Qt 6.4's flite engine crashes in its audio
// sink when stopped, when its sound server goes away and when it is destroyed) ends an utterance,
// never the application.
//
//     lexo-voice <language code> <text>
//
// Exit status: 0 once the text was spoken to its end, 1 when used wrongly, 2 when no engine starts
// or the engine fails.

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QTextToSpeech>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int spokenStatus = 0;
constexpr int usageStatus = 1;
constexpr int engineFailedStatus = 2;

// Leaves without destroying the engine: Qt 6.4's flite engine often crashes when it is destroyed
// after it spoke, as its own thread destroys its audio sink. The sound server drops our stream as
// the process ends.
[[noreturn]] void leave(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

// The system's default engine (speech-dispatcher), or, when it cannot start (no daemon), the first
// other engine that does, such as flite, which speaks offline.
void startAnEngine(QTextToSpeech &speech)
{
    if (speech.state() != QTextToSpeech::Error)
        return;
    const QString failed = speech.engine();
    const QStringList engines = QTextToSpeech::availableEngines();
    for (const QString &name : engines) {
        if (name != failed && speech.setEngine(name) && speech.state() != QTextToSpeech::Error)
            return;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: lexo-voice <language code> <text>\n");
        return usageStatus;
    }
    auto *speech = new QTextToSpeech(); // never destroyed: see leave()
    startAnEngine(*speech);
    if (speech->state() == QTextToSpeech::Error)
        leave(engineFailedStatus);
    // The engine reports only its states: the text has been spoken when it is Ready again after
    // speaking.
    bool sawSpeaking = false;
    QObject::connect(speech, &QTextToSpeech::stateChanged, [&sawSpeaking](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking)
            sawSpeaking = true;
        else if (state == QTextToSpeech::Ready && sawSpeaking)
            leave(spokenStatus);
        else if (state == QTextToSpeech::Error)
            leave(engineFailedStatus);
    });
    speech->setLocale(QLocale(arguments.at(1)));
    speech->setRate(0.0);
    speech->setPitch(0.0);
    speech->say(arguments.at(2));
    if (speech->state() == QTextToSpeech::Error)
        leave(engineFailedStatus);
    QCoreApplication::exec();
    leave(engineFailedStatus); // the loop ends only through leave()
}
