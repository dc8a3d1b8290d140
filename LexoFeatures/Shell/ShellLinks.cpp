/*
 * Gives the store URL fully percent-encoded, so the text is plain ASCII.
 */
#include "LexoFeatures/Shell/ShellLinks.h"

namespace lexo {

QString ShellLinks::appStoreLink() const
{
    return appStoreURL.toString(QUrl::FullyEncoded);
}

} // namespace lexo
