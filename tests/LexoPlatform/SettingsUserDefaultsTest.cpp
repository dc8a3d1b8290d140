/*
 * Checks a settings store that sits on a QSettings INI file: typed reading, taking over an older
 * file, change announcements and delayed writes. Most tests put the store on a temporary settings
 * file, drive it through setValue and removeValue, and then look at one of three things: the
 * values read back, the keys its observer announces, or the raw bytes on disk. The store borrows
 * its QSettings, so the settings object is declared before it. The write tests need the event loop
 * to turn, while a plain read sees a new value at once.
 */
#include "LexoPlatform/SettingsUserDefaults.h"

#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace lexo {
namespace {

// The first store has to be gone before the reopen: a change may still be waiting out its delay,
// and dropping the store is what puts it in the file.
TEST(SettingsUserDefaults, ValuesSurviveAReopenAndReadBackTyped)
{
    test::TempSettings temp;
    {
        SettingsUserDefaults defaults(temp.settings());
        defaults.setValue(QStringLiteral("lexo.consent.ai.v1"), true);
        defaults.setValue(QStringLiteral("lexo.macInstallID.v1"), QStringLiteral("ABC"));
        defaults.setValue(QStringLiteral("lexo.count"), 3);
        defaults.setValue(QStringLiteral("lexo.gone"), QStringLiteral("x"));
        defaults.removeValue(QStringLiteral("lexo.gone"));
    }
    const auto reopened = temp.reopen();
    SettingsUserDefaults defaults(*reopened);
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("lexo.consent.ai.v1")));
    EXPECT_EQ(defaults.string(QStringLiteral("lexo.macInstallID.v1")), QStringLiteral("ABC"));
    // An INI file keeps no types, so the int 3 comes back as the text "3".
    EXPECT_EQ(defaults.string(QStringLiteral("lexo.count")), QStringLiteral("3"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("lexo.gone")));
    // A missing key has no string at all (nullopt), while boolValue has no third answer and reads
    // it as false.
    EXPECT_EQ(defaults.string(QStringLiteral("lexo.gone")), std::nullopt);
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("lexo.missing")));
}

// The user's configuration folder and the application name moved for one test: the standard files
// land in a fresh folder of their own, so a second run starts from nothing like the first, and the
// process's own folder and name come back afterwards.
class UserConfigFolder {
public:
    explicit UserConfigFolder(const QString &applicationName)
        : m_application(QCoreApplication::applicationName())
    {
        // setPath is process-wide and applies to QSettings objects made after it, so this object
        // must exist before the first one the test opens.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
        QCoreApplication::setApplicationName(applicationName);
    }
    // The body runs before m_folder is destroyed, so no new settings file is directed into a
    // folder that is about to go. QSettings cannot tell its earlier path, hence the generic
    // configuration folder rather than a remembered value.
    ~UserConfigFolder()
    {
        QCoreApplication::setApplicationName(m_application);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    // A copy would put the name and path back a second time, possibly while the first is still in
    // use.
    UserConfigFolder(const UserConfigFolder &) = delete;
    UserConfigFolder &operator=(const UserConfigFolder &) = delete;

    [[nodiscard]] QString path() const { return m_folder.path(); }

private:
    test::TempFolder m_folder;
    QString m_application;
};

TEST(SettingsUserDefaults, TheStandardFileIsNamedAfterTheOrganisationAndTakesOverAnUnnamedFileOnce)
{
    const UserConfigFolder config(QStringLiteral("lexo-settings-names"));
    {
        QSettings unnamed(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Unknown Organization"),
            QCoreApplication::applicationName());
        // Makes sure the file lies in the temporary folder and not in the user's own
        // configuration. The slash keeps a sibling folder whose name merely begins the same from
        // matching.
        EXPECT_TRUE(unnamed.fileName().startsWith(config.path() + u'/')) << unnamed.fileName().toStdString();
        unnamed.setValue(QStringLiteral("lexo.onboardingCompleted"), true);
        unnamed.sync();
    }
    {
        const std::unique_ptr<QSettings> settings = SettingsUserDefaults::openStandardSettings();
        // This test does not set the organisation part, LexoTests; UserConfigFolder moves the
        // application name alone.
        EXPECT_EQ(settings->fileName(), config.path() + QStringLiteral("/LexoTests/lexo-settings-names.ini"));
        EXPECT_FALSE(settings->fileName().contains(u"Unknown Organization"));
        EXPECT_TRUE(SettingsUserDefaults(*settings).boolValue(QStringLiteral("lexo.onboardingCompleted")));
        // The opposite of the value taken over, so that a second takeover would show as true at
        // the reopen below.
        SettingsUserDefaults(*settings).setValue(QStringLiteral("lexo.onboardingCompleted"), false);
    }
    // Taken over once: the named file wins from then on.
    const std::unique_ptr<QSettings> reopened = SettingsUserDefaults::openStandardSettings();
    EXPECT_FALSE(SettingsUserDefaults(*reopened).boolValue(QStringLiteral("lexo.onboardingCompleted")));
}

TEST(SettingsUserDefaults, BooleanReadingOfStoredText)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    // Text and typed values are mixed on purpose: the words count whatever their type, as with
    // "YES", and a number is true when it is not zero, as with 2.
    const std::pair<QVariant, bool> cases[] = {
        { QStringLiteral("true"), true },
        { QStringLiteral("YES"), true },
        { QStringLiteral("1"), true },
        { QStringLiteral("false"), false },
        { QStringLiteral("0"), false },
        { QStringLiteral("no"), false },
        { QStringLiteral(""), false },
        { 0, false },
        { 2, true },
        { false, false },
    };
    for (const auto &[stored, expected] : cases) {
        defaults.setValue(QStringLiteral("k"), stored);
        EXPECT_EQ(defaults.boolValue(QStringLiteral("k")), expected) << stored.toString().toStdString();
    }
}

TEST(SettingsUserDefaults, AnnouncesEachKeyWhoseValueChanges)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    QStringList announced;
    // No receiver object is given, so the lambda runs directly inside the emit.
    QObject::connect(&defaults.observer(), &UserDefaultsObserver::valueChanged,
        [&announced](const QString &key) { announced.append(key); });

    defaults.setValue(QStringLiteral("a"), true);
    defaults.setValue(QStringLiteral("a"), true); // unchanged
    defaults.setValue(QStringLiteral("b"), QStringLiteral("x"));
    defaults.setValue(QStringLiteral("a"), false);
    defaults.removeValue(QStringLiteral("b"));
    defaults.removeValue(QStringLiteral("b")); // already gone
    defaults.removeValue(QStringLiteral("never"));

    // Seven calls leave four announcements: a set, b set, a changed, b removed. No event loop
    // turns before this, so on the writing thread the announcement has to come within the call.
    EXPECT_EQ(announced,
        (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b") }));
}

// The file's bytes as another process would read them (a QSettings in this process would share
// the unwritten changes).
QByteArray fileOnDisk(const QString &fileName)
{
    QFile file(fileName);
    // A file that is not there yet reads as empty, so a caller waiting for a key simply goes on
    // waiting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SettingsUserDefaults, AWriteReachesTheFileOnlyOnceTheWritesRestOrTheStoreGoes)
{
    enum class Then { waitForTheDelay, dropTheStore };
    for (const Then then : { Then::waitForTheDelay, Then::dropTheStore }) {
        SCOPED_TRACE(int(then));
        test::TempSettings temp;
        auto defaults = std::make_unique<SettingsUserDefaults>(temp.settings());
        QElapsedTimer sinceWrite;
        // Started before the first write, so the time measured is never shorter than the delay
        // itself.
        sinceWrite.start();
        defaults->setValue(QStringLiteral("lexo.first"), QStringLiteral("one"));
        defaults->setValue(QStringLiteral("lexo.second"), 2);
        // The turn of the event loop that QSettings would write on.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        // Read at once, written later.
        EXPECT_EQ(defaults->string(QStringLiteral("lexo.first")), QStringLiteral("one"));
        // On a slow machine the delay may already be over here, and then the file may rightly hold
        // the change.
        if (sinceWrite.elapsed() < SettingsUserDefaults::writeDelayMs) {
            EXPECT_FALSE(fileOnDisk(temp.fileName()).contains("lexo.first"));
        }

        if (then == Then::waitForTheDelay) {
            ASSERT_TRUE(test::waitFor([&] { return fileOnDisk(temp.fileName()).contains("lexo.second=2"); }));
            // A coarse timer may fire up to 5 % early.
            EXPECT_GE(sinceWrite.elapsed(), SettingsUserDefaults::writeDelayMs * 9 / 10);
        } else {
            // The file is read right after this with no turn of the event loop, so the destructor
            // must finish the write before it returns.
            defaults.reset();
        }
        const QByteArray written = fileOnDisk(temp.fileName());
        EXPECT_TRUE(written.contains("lexo.first=one")) << written.toStdString();
        EXPECT_TRUE(written.contains("lexo.second=2")) << written.toStdString();
    }
}

// The delayed write waits for the disk on the store's own thread: with the file's lock held, it waits
// there while this thread goes on, and the change reaches the file once the lock is let go. A write
// on this thread would hold it until the lock went (QSettings waits for a lock for as long as it is
// held): the lock is then let go from beside after 10 s, and the file is found written too early.
TEST(SettingsUserDefaults, TheDelayedWriteWaitsForTheFileOnAThreadOfItsOwn)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    // QSettings locks an INI file through a file of the same name with ".lock" added, so holding
    // this one keeps its write waiting.
    QLockFile held(temp.fileName() + QStringLiteral(".lock"));
    ASSERT_TRUE(held.lock());
    std::mutex holding;
    std::condition_variable released;
    bool letGo = false;
    // Called from either thread. The exchange under the mutex lets the first call alone unlock the
    // file; a later one just notifies again.
    const auto letGoOnce = [&] {
        const std::lock_guard lock(holding);
        if (!std::exchange(letGo, true))
            held.unlock();
        released.notify_all();
    };
    std::thread beside([&] {
        std::unique_lock lock(holding);
        if (!released.wait_for(lock, std::chrono::seconds(10), [&] { return letGo; })) {
            // letGoOnce takes the same mutex, which is not recursive: calling it with the lock
            // still held would deadlock.
            lock.unlock();
            letGoOnce();
        }
    });

    defaults.setValue(QStringLiteral("lexo.first"), QStringLiteral("one"));
    // Three delays leave time for the write to start and reach the lock. This is an EXPECT because
    // an early return would destroy a joinable thread, which terminates the process.
    EXPECT_FALSE(test::waitFor(
        [&] { return fileOnDisk(temp.fileName()).contains("lexo.first"); }, 3 * SettingsUserDefaults::writeDelayMs))
        << "written on this thread, which the held lock held up";

    // Comes before the join, which would otherwise last until the 10 s run out.
    letGoOnce();
    beside.join();
    EXPECT_TRUE(test::waitFor([&] { return fileOnDisk(temp.fileName()).contains("lexo.first=one"); }));
}

// Each burst of writes reaches the file in its turn, not only the first one.
TEST(SettingsUserDefaults, EveryBurstOfWritesReachesTheFile)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    for (int burst = 1; burst <= 3; ++burst) {
        SCOPED_TRACE(burst);
        // The number is part of the text looked for, so the line left by burst 1 cannot pass for
        // burst 2.
        const QByteArray line = "lexo.burst=" + QByteArray::number(burst);
        defaults.setValue(QStringLiteral("lexo.burst"), burst);
        // Waiting here keeps the bursts apart; without it the next value could join a write still
        // pending.
        EXPECT_TRUE(test::waitFor([&] { return fileOnDisk(temp.fileName()).contains(line); }));
    }
    defaults.removeValue(QStringLiteral("lexo.burst"));
    EXPECT_TRUE(test::waitFor([&] { return !fileOnDisk(temp.fileName()).contains("lexo.burst"); }));
}

TEST(SettingsUserDefaults, AValueReadBackAsTextIsNoChangeWhenWrittenAgainTyped)
{
    const std::pair<QByteArray, QVariant> cases[] = {
        { "true", true },
        { "3", 3 },
        { "x", QStringLiteral("x") },
        { "2.5", 2.5 },
    };
    for (const auto &[stored, again] : cases) {
        SCOPED_TRACE(stored.toStdString());
        // The file as an earlier start left it.
        test::TempFolder folder;
        const QString fileName = folder.filePath(QStringLiteral("settings.ini"));
        {
            QFile file(fileName);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // QSettings reads the keys of [General] as keys without a group, so this one is plain
            // "k".
            file.write("[General]\nk=" + stored + "\n");
        }
        QSettings settings(fileName, QSettings::IniFormat);
        SettingsUserDefaults defaults(settings);
        // The premise of the test: the stored value is text, so writing the bool true over "true"
        // must not count as a change merely because the types differ.
        ASSERT_EQ(defaults.value(QStringLiteral("k")).typeId(), QMetaType::QString);
        int announced = 0;
        QObject::connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, [&announced] { ++announced; });
        defaults.setValue(QStringLiteral("k"), again);
        EXPECT_EQ(announced, 0);
        // A real change is announced, which shows that the zero above did not come from an
        // observer that hears nothing.
        defaults.setValue(QStringLiteral("k"), QStringLiteral("other"));
        EXPECT_EQ(announced, 1);
    }
}

TEST(SettingsUserDefaults, AWriteOnAnotherThreadReachesObserversOnTheirOwn)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    QThread *seenOn = nullptr;
    QObject receiver;
    // With receiver as context, an emit from another thread is queued to the thread receiver lives
    // on, which is this one.
    QObject::connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, &receiver,
        [&seenOn](const QString &) { seenOn = QThread::currentThread(); });

    std::unique_ptr<QThread> writer(QThread::create([&defaults] { defaults.setValue(QStringLiteral("k"), 1); }));
    writer->start();
    // Blocks without turning the event loop, so a queued announcement arrives in the waitFor
    // below. The thread must also have finished before its QThread is destroyed.
    writer->wait();
    ASSERT_TRUE(test::waitFor([&] { return seenOn != nullptr; }));
    EXPECT_EQ(seenOn, QThread::currentThread());
}

} // namespace
} // namespace lexo
