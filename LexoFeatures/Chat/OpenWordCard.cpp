/*
 * Compares the kinds first, so the results are dereferenced only when both states are loaded and
 * hold one.
 */
#include "LexoFeatures/Chat/OpenWordCard.h"

namespace lexo {

bool operator==(const OpenWordCard::State &a, const OpenWordCard::State &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    if (a.m_kind != OpenWordCard::State::Kind::loaded)
        return true;
    return a.m_result->content == b.m_result->content;
}

} // namespace lexo
