#include "LexoCards/PlaybackUtterance.h"

#include <QQmlEngine>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

TEST(PlaybackUtterance, QmlGetsTheInstalledObjectAndNeverOwnsIt)
{
    PlaybackUtterance utterance;
    PlaybackUtterance::install(&utterance);
    {
        QQmlEngine engine;
        EXPECT_EQ(PlaybackUtterance::create(&engine, &engine), &utterance);
        EXPECT_EQ(QQmlEngine::objectOwnership(&utterance), QQmlEngine::CppOwnership);
    }
    int changes = 0;
    QObject::connect(&utterance, &PlaybackUtterance::currentChanged, [&changes] { ++changes; });
    EXPECT_FALSE(utterance.current().isValid()); // idle
    utterance.setText(u""_s);
    EXPECT_EQ(utterance.current(), QVariant(u""_s)); // an empty text is not idle
    utterance.setText(u""_s);
    utterance.setText(std::nullopt);
    EXPECT_FALSE(utterance.current().isValid());
    EXPECT_EQ(changes, 2);
    PlaybackUtterance::install(nullptr);
}

} // namespace
} // namespace lexo
