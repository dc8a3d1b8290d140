// The inline detail of one expanded word: a finished detail at once, or the preview stream filling
// it field by field.
#include "LexoFeatures/Library/LibraryViewModel.h"

namespace lexo {

void LibraryViewModel::toggleExpand(const QString &wordID)
{
    for (const LibraryWordResponse &word : currentWords()) {
        if (word.id == wordID) {
            toggleExpand(word);
            return;
        }
    }
}

void LibraryViewModel::toggleExpand(const LibraryWordResponse &word)
{
    m_detailStream.toggle(word.id, { word.content, word.contentType, word.meanings, word.id });
}

} // namespace lexo
