#pragma once

#include "LexoPlatform/PcmPlaying.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QBuffer>

#include <memory>

class QAudioSink;

namespace lexo {

// PcmPlaying on the default output device through QAudioSink, fed from memory in pull mode.
class PcmPlayer final : public PcmPlaying {
    Q_OBJECT
public:
    explicit PcmPlayer(QObject *parent = nullptr);
    ~PcmPlayer() override;

    // Whether the system offers an output device at all.
    [[nodiscard]] static bool outputAvailable();
    // A player when an output device exists, none otherwise.
    [[nodiscard]] static std::unique_ptr<PcmPlaying> createIfAvailable();

    void load(PcmBuffer clip) override;
    void playFromStart() override;
    void stop() override;
    void setVolume(double volume) override;
    [[nodiscard]] double playedSeconds() const override;

private:
    void onStateChanged();
    void dropSink();

    QAudioFormat m_format;
    QByteArray m_data;
    QBuffer m_source;
    QAudioDevice m_device;
    std::unique_ptr<QAudioSink> m_sink;
    double m_volume = 1.0;
    bool m_active = false; // a play is running whose end has not been reported
};

} // namespace lexo
