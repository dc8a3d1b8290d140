#pragma once

#include "domain/errors/TabledErrorFamily.h"

namespace lexo {

// Failures of server speech: no usable audio (empty text, an answer that is not audio, a clip that
// decodes to nothing), or no server speech client at all.
class RemoteTTSError final : public TabledErrorFamily<RemoteTTSError> {
public:
    enum class Kind { emptyAudio, notConfigured };

    [[nodiscard]] static RemoteTTSError emptyAudio();
    [[nodiscard]] static RemoteTTSError notConfigured();

    [[nodiscard]] Kind kind() const { return m_kind; }

    [[nodiscard]] QMap<QString, QString> diagnostics() const override;

    friend bool operator==(const RemoteTTSError &a, const RemoteTTSError &b) { return a.m_kind == b.m_kind; }

private:
    explicit RemoteTTSError(Kind kind);

    Kind m_kind;
};

} // namespace lexo
