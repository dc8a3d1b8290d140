#pragma once

#include "domain/errors/TabledErrorFamily.h"

namespace lexo {

// Failures of the local audio devices and decoders. A clip that cannot be decoded is a bad file; an
// output that cannot start says nothing about the file (a machine without sound, a busy device).
class AudioError final : public TabledErrorFamily<AudioError> {
public:
    enum class Kind { decodeFailed, outputUnavailable, noOutputDevice, serverNotResponding };

    [[nodiscard]] static AudioError decodeFailed(QString detail);
    [[nodiscard]] static AudioError outputUnavailable(QString detail);
    // The machine has no sound output at all (no default device, or no library to reach one).
    [[nodiscard]] static AudioError noOutputDevice(QString detail = QStringLiteral("no audio output device"));
    // A sound server is there but did not answer in time (held up, or hung).
    [[nodiscard]] static AudioError serverNotResponding(
        QString detail = QStringLiteral("the sound server did not answer in time"));
    // The case of `kind`, for a failure an output reported by its kind.
    [[nodiscard]] static AudioError ofKind(Kind kind, QString detail);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &detail() const { return m_detail; }

    [[nodiscard]] QMap<QString, QString> diagnostics() const override;

private:
    AudioError(Kind kind, QString detail);

    Kind m_kind;
    QString m_detail;
};

} // namespace lexo
