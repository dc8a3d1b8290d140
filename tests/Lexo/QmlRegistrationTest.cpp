#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QStringList>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

#include <memory>

namespace lexo {
namespace {

// A process registers a QML module's types once, when an engine first imports it, and reads a type's
// enums once, when QML first names one of them. Qt reports a fault found then (two enums of a type
// sharing a case name, a type registered twice) only as a warning on the log, which no screen test
// sees when its modules were registered by whatever test ran first, or not at all when no file it
// loads names that type's enums. So the check runs in a process of its own (this executable running
// only this test again) and names one enum of every type that has any.
constexpr const char *kRegistrationRunVariable = "LEXO_QML_REGISTRATION_RUN";

QStringList g_registrationMessages;

void collectRegistrationMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    g_registrationMessages.append(
        QStringLiteral("%1: %2").arg(QString::fromLatin1(context.category ? context.category : "default"), message));
}

// One enum case of an exported type (not a singleton), as QML names it: `<Type>.<Enum>.<case>` under the module's
// import.
struct RegisteredEnumCase {
    QString uri;
    QString type;
    QString enumName;
    QString value;
};

// Every module the executable holds (by the qmldir files at qrc:/<uri as path>/), every QML file in
// them (the screens and everything they show), and one case of every enum of their C++ types (from the
// type descriptions the build wrote for the tools).
struct RegisteredModules {
    QStringList uris;
    QStringList files;
    QList<RegisteredEnumCase> enumCases;

    static RegisteredModules find()
    {
        RegisteredModules found;
        QDirIterator entries(QStringLiteral(":/Lexo"), QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            if (path.endsWith(u"/qmldir")) {
                // ":/Lexo/Features/Library/qmldir" is Lexo.Features.Library.
                QString uri = path.mid(2, path.size() - 2 - int(sizeof("/qmldir") - 1));
                found.uris.append(uri.replace(u'/', u'.'));
            } else if (path.endsWith(u".qml")) {
                found.files.append(path);
            }
        }
        found.uris.sort();
        found.files.sort();
        QDirIterator descriptions(
            QStringLiteral(LEXO_QML_DIR), { QStringLiteral("*.qmltypes") }, QDir::Files, QDirIterator::Subdirectories);
        while (descriptions.hasNext())
            found.enumCases.append(enumCasesIn(descriptions.next()));
        return found;
    }

    static QList<RegisteredEnumCase> enumCasesIn(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        static const QRegularExpression exportPattern(QStringLiteral(R"re("([\w.]+)/(\w+) \d+\.\d+")re"));
        static const QRegularExpression exportsPattern(QStringLiteral(R"re(exports:\s*\[([^\]]*)\])re"));
        static const QRegularExpression enumPattern(
            QStringLiteral(R"re(Enum\s*\{\s*name:\s*"(\w+)"[^}]*?values:\s*\[\s*"(\w+)")re"));
        QList<RegisteredEnumCase> cases;
        const QStringList components = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n    Component {"));
        for (const QString &component : components) {
            const QRegularExpressionMatch exports = exportsPattern.match(component);
            if (!exports.hasMatch())
                continue;
            const QRegularExpressionMatch exported = exportPattern.match(exports.captured(1));
            // QML names a C++ singleton's instance, never its enums, so they are never read.
            if (!exported.hasMatch() || component.contains(QStringLiteral("isSingleton: true")))
                continue;
            QRegularExpressionMatchIterator enums = enumPattern.globalMatch(component);
            while (enums.hasNext()) {
                const QRegularExpressionMatch match = enums.next();
                cases.append({ exported.captured(1), exported.captured(2), match.captured(1), match.captured(2) });
            }
        }
        return cases;
    }
};

// In the process of its own: imports every module, compiles every QML file of them and names an enum
// case of every type, failing on any warning printed meanwhile.
void registerEveryModuleAndLoadItsFiles()
{
    const RegisteredModules modules = RegisteredModules::find();
    ASSERT_TRUE(modules.uris.contains(QStringLiteral("Lexo.Features.Library")))
        << modules.uris.join(u' ').toStdString();
    ASSERT_TRUE(modules.uris.contains(QStringLiteral("Lexo.DesignSystem")));
    ASSERT_TRUE(modules.uris.contains(QStringLiteral("Lexo.Cards")));
    ASSERT_GE(modules.files.size(), 100);
    ASSERT_GE(modules.enumCases.size(), 20);
    // Nothing is registered yet, so what follows is the registration itself.
    ASSERT_EQ(qmlTypeId("Lexo.Features.Library", 1, 0, "LibraryScreenState"), -1);

    g_registrationMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&collectRegistrationMessage);
    QStringList failures;
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        const auto compile = [&engine](const QString &qml) {
            auto component = std::make_unique<QQmlComponent>(&engine);
            component->setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/registration/Probe.qml")));
            return component;
        };
        for (const QString &uri : modules.uris) {
            const auto importing = compile(QStringLiteral("import %1\nimport QtQml\nQtObject {}\n").arg(uri));
            if (!importing->isReady())
                failures.append(uri + QStringLiteral(": ") + importing->errorString());
        }
        for (const QString &file : modules.files) {
            QQmlComponent loading(&engine, QUrl(QStringLiteral("qrc") + file));
            if (!loading.isReady())
                failures.append(file + QStringLiteral(": ") + loading.errorString());
        }
        for (const RegisteredEnumCase &c : modules.enumCases) {
            const QString name = QStringLiteral("%1.%2.%3").arg(c.type, c.enumName, c.value);
            const auto naming = compile(
                QStringLiteral("import %1\nimport QtQml\nQtObject { property int probe: %2 }\n").arg(c.uri, name));
            const std::unique_ptr<QObject> probing(naming->create());
            if (!probing)
                failures.append(name + QStringLiteral(": ") + naming->errorString());
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_NE(qmlTypeId("Lexo.Features.Library", 1, 0, "LibraryScreenState"), -1) << "the modules were registered";
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(g_registrationMessages.isEmpty()) << g_registrationMessages.join(u'\n').toStdString();
}

TEST(QmlRegistration, NoModulePrintsAWarningWhileItRegistersLoadsItsFilesOrReadsItsEnums)
{
    if (qEnvironmentVariableIsSet(kRegistrationRunVariable)) {
        registerEveryModuleAndLoadItsFiles();
        return;
    }
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRegistrationRunVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    run.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=%1.%2")
                .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name())) });
    ASSERT_TRUE(run.waitForFinished(100'000));
    const QString output = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
} // namespace lexo
