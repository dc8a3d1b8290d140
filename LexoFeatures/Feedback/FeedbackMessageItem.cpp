/*
 * Takes the message by value and moves it into the item.
 */
#include "LexoFeatures/Feedback/FeedbackMessageItem.h"

#include <utility>

namespace lexo {

FeedbackMessageItem::FeedbackMessageItem(FeedbackMessage message)
    : m_message(std::move(message))
{
}

} // namespace lexo
