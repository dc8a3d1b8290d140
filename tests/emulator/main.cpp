#include "emulator/BackendEmulator.h"
#include "support/LoopbackServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <limits>

// The backend emulator as a program: `lexo_emulator PORT [--inbox] [--answer-delay PATH=MS]…
// [--refuse-while PATH=FILE]…` serves on 127.0.0.1:PORT until interrupted, with one e-mail and one phone
// account that already have turns, a library of four words, a nickname and an avatar. With `--inbox`
// every new session starts with an inbox holding one word. Each --answer-delay has requests to PATH do
// their work at once and answers them MS milliseconds later (a slow backend). Each --refuse-while has
// requests to PATH answered 503 for as long as FILE exists (touch it to refuse, remove it to answer).
// Whenever the open event streams change, a line lists the account of each.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool ok = false;
    const uint port = arguments.value(1).toUInt(&ok);
    QTextStream out(stdout);
    QList<QPair<QByteArray, int>> delays;
    QList<QPair<QByteArray, QString>> refusals;
    bool inbox = false;
    for (qsizetype i = 2; ok && i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--inbox") {
            inbox = true;
            continue;
        }
        if (arguments.at(i) == u"--refuse-while") {
            const QStringList refusal = arguments.value(i + 1).split(u'=');
            ok = refusal.size() == 2 && refusal.first().startsWith(u'/') && !refusal.last().isEmpty();
            refusals.append({ refusal.first().toUtf8(), refusal.last() });
            ++i;
            continue;
        }
        const QStringList delay = arguments.value(i + 1).split(u'=');
        bool isNumber = false;
        const int ms = delay.value(1).toInt(&isNumber);
        ok = arguments.at(i) == u"--answer-delay" && delay.size() == 2 && delay.first().startsWith(u'/') && isNumber;
        delays.append({ delay.first().toUtf8(), ms });
        ++i;
    }
    if (!ok || port == 0 || port > 65535) {
        QTextStream(stderr)
            << "usage: lexo_emulator PORT [--inbox] [--answer-delay PATH=MS]... [--refuse-while PATH=FILE]...\n";
        return 2;
    }
    lexo::test::LoopbackServer server(static_cast<quint16>(port));
    lexo::test::BackendEmulator emulator(server);
    for (const auto &[path, ms] : std::as_const(delays))
        emulator.setAnswerDelay(path, ms);
    // The refusals follow their files and the open event streams are listed, ten times a second.
    QTimer refusalWatch;
    QList<bool> refusing(refusals.size(), false);
    QStringList listedStreams;
    QObject::connect(&refusalWatch, &QTimer::timeout, [&] {
        for (qsizetype i = 0; i < refusals.size(); ++i) {
            const bool refuse = QFileInfo::exists(refusals.at(i).second);
            if (refuse != refusing.at(i))
                emulator.failNext(refusals.at(i).first, 503, refuse ? std::numeric_limits<int>::max() : 0);
            refusing[i] = refuse;
        }
        const QStringList streams = emulator.openEventStreams();
        if (streams != listedStreams) {
            out << "event streams open: " << (streams.isEmpty() ? QStringLiteral("none") : streams.join(u", ")) << "\n";
            out.flush();
            listedStreams = streams;
        }
    });
    refusalWatch.start(100);
    const QString email = QStringLiteral("reader@example.com");
    const QString phone = QStringLiteral("13800138000");
    const QString user = emulator.addEmailAccount(email, QStringLiteral("夜读者"), QStringLiteral("bottts-07"));
    const QString cnUser = emulator.addPhoneAccount(phone, QStringLiteral("晨读者"), QStringLiteral("bottts-03"));
    for (const QString &uid : { user, cnUser }) {
        emulator.addTurn(uid, QStringLiteral("serendipity"), QStringLiteral("意外发现珍奇事物的本领"));
        emulator.addTurn(uid, QStringLiteral("run"), QStringLiteral("跑"));
        emulator.addLibrary(uid, QStringLiteral("常用词"),
            { { QStringLiteral("apple"), QStringLiteral("苹果") }, { QStringLiteral("run"), QStringLiteral("跑") },
                { QStringLiteral("serendipity"), QStringLiteral("意外发现珍奇事物的本领") },
                { QStringLiteral("hello"), QStringLiteral("你好") } });
    }

    if (inbox)
        emulator.startNewSessionsWith(
            QStringLiteral("收集箱"), { { QStringLiteral("banana"), QStringLiteral("香蕉") } });

    const QString base = server.baseUrl().toString();
    out << "Lexo backend emulator on " << base << "\n"
        << "Start Lexo against it with:\n"
        << "  LEXO_API_BASE_URL=" << base << " LEXO_IDENTITY_TOOLKIT_URL=" << base << "/identitytoolkit/v1/"
        << " LEXO_SECURE_TOKEN_URL=" << base << "/securetoken/v1/ scripts/run.sh\n"
        << "  (LEXO_REGION=cn for the China edition)\n"
        << "Sign in with " << email << " or " << phone << ", code " << lexo::test::BackendEmulator::code << "\n";
    out.flush();

    const auto quit = [](int) { QCoreApplication::quit(); };
    std::signal(SIGINT, quit);
    std::signal(SIGTERM, quit);
    return QCoreApplication::exec();
}
