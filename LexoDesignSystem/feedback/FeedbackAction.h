#pragma once

#include <QString>

#include <functional>

namespace lexo {

// A toast's trailing button: its title and what a click runs (on the main thread).
struct FeedbackAction {
    QString label;
    std::function<void()> handler;
};

} // namespace lexo
