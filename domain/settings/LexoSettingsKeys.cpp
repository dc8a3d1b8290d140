/*
 * Recognises the inbox group by name, composing just the given name to NFC.
 */
#include "domain/settings/LexoSettingsKeys.h"

namespace lexo {

bool isInboxGroupName(const std::optional<QString> &name)
{
    return name && name->normalized(QString::NormalizationForm_C) == inboxGroupName;
}

} // namespace lexo
