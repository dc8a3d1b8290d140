#pragma once

#include "LexoFeatures/Chat/ChatCardSaveState.h"

#include "domain/capture/TranslateResult.h"

#include <QString>

#include <optional>

namespace lexo {

// A word card opened from a word link of a chat answer: the word (the card's identity), its
// quick-translate lookup state and its save state.
struct OpenWordCard {
    // The lookup: loading, loaded with the final result, or failed (no detail kept).
    class State {
    public:
        enum class Kind { loading, loaded, failed };

        [[nodiscard]] static State loading() { return State(Kind::loading, std::nullopt); }
        [[nodiscard]] static State loaded(TranslateResult result) { return State(Kind::loaded, std::move(result)); }
        [[nodiscard]] static State failed() { return State(Kind::failed, std::nullopt); }

        [[nodiscard]] Kind kind() const { return m_kind; }
        // The result of a loaded card; none otherwise.
        [[nodiscard]] const std::optional<TranslateResult> &result() const { return m_result; }

        // Two loaded states are equal when their results' `content` is: nothing else of the results
        // is compared.
        friend bool operator==(const State &a, const State &b);

    private:
        State(Kind kind, std::optional<TranslateResult> result)
            : m_kind(kind)
            , m_result(std::move(result))
        {
        }

        Kind m_kind;
        std::optional<TranslateResult> m_result;
    };

    QString word;
    State state = State::loading();
    ChatCardSaveState saveState = ChatCardSaveState::idle();

    [[nodiscard]] const QString &id() const { return word; }

    friend bool operator==(const OpenWordCard &, const OpenWordCard &) = default;
};

} // namespace lexo
