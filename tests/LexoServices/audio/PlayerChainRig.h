#pragma once

#include "LexoPlatform/StretchingMediaPlayer.h"
#include "LexoServices/audio/AVQueueAudioPlayer.h"

#include "support/FakePcmOutput.h"
#include "support/TempFolder.h"
#include "support/TestData.h"

#include <QFile>

#include <memory>

namespace lexo::test {

// The application's queue player chain (MP3 decoding and stretching) over a sound output without a
// device, with a playable MP3 and a file that cannot be played.
struct PlayerChainRig {
    PlayerChainRig()
    {
        QFile file(folder.filePath(QStringLiteral("broken.mp3")));
        if (file.open(QIODevice::WriteOnly))
            file.write("this is no audio");
        bad = QUrl::fromLocalFile(file.fileName());
        auto output = std::make_unique<FakePcmOutput>();
        device = output.get();
        player = std::make_unique<AVQueueAudioPlayer>(std::make_unique<StretchingMediaPlayer>(std::move(output)));
    }

    TempFolder folder;
    QUrl good = QUrl::fromLocalFile(testDataPath(QStringLiteral("audio/hello.mp3")));
    QUrl bad;
    FakePcmOutput *device = nullptr;
    std::unique_ptr<AVQueueAudioPlayer> player;
};

} // namespace lexo::test
