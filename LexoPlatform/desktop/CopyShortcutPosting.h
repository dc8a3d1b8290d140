#pragma once

#include <QCoro/QCoroTask>

namespace lexo {

// Sends the copy shortcut to the application in front, as if the user had pressed it.
class CopyShortcutPosting {
public:
    virtual ~CopyShortcutPosting() = default;

    // True once the shortcut can be sent safely now; false when it must not be sent at all (no
    // application known in front, one where the shortcut means something else, keys still held).
    virtual QCoro::Task<bool> readyToCopy() = 0;
    virtual void postCopyShortcut() = 0;
};

} // namespace lexo
