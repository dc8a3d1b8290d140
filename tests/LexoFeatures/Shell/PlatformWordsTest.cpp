#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Texts the user reads name the keys and devices of this desktop: Enter, not Return; the computer,
// not a Mac; no ⌘ or Dock. Every text table compiled into the features is read.
TEST(PlatformWords, NoTextTableNamesAnotherDesktopsKeysOrDevices)
{
    const QRegularExpression foreign(QStringLiteral("⌘|⌥|\\bReturn\\b|\\bDock\\b|\\bMac\\b|macOS|AVSpeech|Finder"));
    int tables = 0;
    QDirIterator files(
        QStringLiteral(":/"), { QStringLiteral("Localizable.json") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        ++tables;
        for (auto it = table.begin(); it != table.end(); ++it) {
            EXPECT_FALSE(foreign.match(it.value().toString()).hasMatch())
                << file.fileName().toStdString() << " " << it.key().toStdString() << ": "
                << it.value().toString().toStdString();
        }
    }
    EXPECT_GE(tables, 4);
}

} // namespace
} // namespace lexo
