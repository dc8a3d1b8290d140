#pragma once

#include "LexoPlatform/ModelWorkerThread.h"
#include "LexoPlatform/SerialExecutor.h"

#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace lexo::test {

// A proficiency store's file in a fresh data folder, on a manual clock, with the log captured. The
// file is written on a writer thread: what is looked at on the disk is looked at once the writes asked
// for so far are done.
template <class Store> class ProficiencyFileFixture : public ::testing::Test {
protected:
    TempFolder folder;
    ManualClock clock;
    LogCapture log;
    ModelWorkerThread writer { QStringLiteral("test.proficiency") };
    const QString path = Store::defaultFilePath(folder.path());

    std::unique_ptr<Store> open(qint64 debounceMs = 1000)
    {
        return std::make_unique<Store>(path, debounceMs, clock, writer);
    }

    // Returns once every write asked for so far has run.
    void writesDone() { SerialExecutor(writer).finishJobs(); }

    [[nodiscard]] bool fileExists()
    {
        writesDone();
        return QFileInfo::exists(path);
    }

    void writeFile(const QByteArray &data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // The file parsed; empty without one.
    [[nodiscard]] QJsonObject fileObject()
    {
        writesDone();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    [[nodiscard]] QStringList filesBeside()
    {
        writesDone();
        return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files, QDir::Name);
    }

    void removeFilesBeside()
    {
        for (const QString &name : filesBeside())
            QFile::remove(QFileInfo(path).absolutePath() + u'/' + name);
    }
};

} // namespace lexo::test
