#pragma once

#include "LexoDesignSystem/feedback/FeedbackAction.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "domain/errors/FeedbackLevel.h"
#include "domain/errors/FeedbackTone.h"

#include <QColor>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

namespace lexo {

// One message of a toast centre. `duration` absent means the level's default time on screen;
// `sticky` messages never leave by time; messages sharing a `replaceKey` replace each other.
struct Feedback {
    QUuid id = QUuid::createUuid();
    FeedbackTone tone = FeedbackTone::info;
    FeedbackLevel level = FeedbackLevel::toast;
    QString message;
    LexoIcon::Icon icon = LexoIcon::info;
    QColor iconColor;
    std::optional<FeedbackAction> action;
    std::optional<std::chrono::milliseconds> duration;
    bool sticky = false;
    std::optional<QString> replaceKey;
};

} // namespace lexo
