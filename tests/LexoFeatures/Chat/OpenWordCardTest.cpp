/*
 * Pins down what counts as equal for a word card and the two states it carries. A loaded state is
 * known by its result's content alone, a save state by its case together with its payload. A whole
 * card differs as soon as one of its states does, while its id stays the same.
 */
#include "LexoFeatures/Chat/OpenWordCard.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TranslateResult cardResult(const QString &content, const QString &translation)
{
    TranslateResult result;
    result.content = content;
    result.word = content;
    result.translation = translation;
    return result;
}

TEST(OpenWordCard, LoadedStatesCompareByContentOnly)
{
    using State = OpenWordCard::State;
    const State run = State::loaded(cardResult(QStringLiteral("run"), QStringLiteral("跑")));
    // Same content, but another translation and an added part of speech: neither may make the
    // states unequal, while the capital in "Run" below must.
    TranslateResult other = cardResult(QStringLiteral("run"), QStringLiteral("奔跑"));
    other.partOfSpeech = QStringLiteral("v.");
    EXPECT_EQ(run, State::loaded(other));
    EXPECT_NE(run, State::loaded(cardResult(QStringLiteral("Run"), QStringLiteral("跑"))));
    EXPECT_NE(run, State::loading());
    EXPECT_EQ(State::loading(), State::loading());
    EXPECT_EQ(State::failed(), State::failed());
    EXPECT_NE(State::loading(), State::failed());
}

TEST(OpenWordCard, SaveStatesCompareCaseAndPayload)
{
    const QList<ChatCardSaveState> states {
        ChatCardSaveState::idle(),
        ChatCardSaveState::saving(),
        ChatCardSaveState::failed(),
        ChatCardSaveState::saved(QStringLiteral("生词"), QStringLiteral("g1"), std::nullopt),
        ChatCardSaveState::saved(QStringLiteral("生词"), QStringLiteral("g1"), QString()),
        ChatCardSaveState::saved(QStringLiteral("生词"), QStringLiteral("g1"), QStringLiteral("u1")),
        ChatCardSaveState::alreadyIn(QStringLiteral("生词"), QStringLiteral("g1")),
    };
    // Seven states give 49 ordered pairs, so each state is checked against itself and against the
    // others from both sides; an absent last argument and an empty string count as different.
    for (qsizetype a = 0; a < states.size(); ++a) {
        for (qsizetype b = 0; b < states.size(); ++b)
            EXPECT_EQ(states[a] == states[b], a == b) << a << " " << b;
    }
}

TEST(OpenWordCard, ACardIsItsWord)
{
    OpenWordCard card { QStringLiteral("run") };
    const OpenWordCard loading = card;
    card.state = OpenWordCard::State::loaded(cardResult(QStringLiteral("run"), QStringLiteral("跑")));
    card.saveState = ChatCardSaveState::saving();
    EXPECT_EQ(card.id(), loading.id());
    EXPECT_NE(card, loading);
    OpenWordCard saved = card;
    saved.saveState = ChatCardSaveState::failed();
    EXPECT_NE(saved, card);
}

} // namespace
} // namespace lexo
