#pragma once

#include <QByteArray>

namespace lexo::test {

// A steady tone near 1 kHz of `milliseconds` rounded up to whole frames, two at least, as a plain
// MPEG-1 Layer III stream (44.1 kHz, mono, 32 kbit/s, no tag), built bit by bit: every granule holds one quantised
// spectral line of the second subband and nothing else. Any MP3 decoder plays it; it stands in for spoken audio.
[[nodiscard]] QByteArray toneMp3(int milliseconds);

// The length of one frame of that stream in bytes, and the audio it holds.
inline constexpr int toneMp3FrameBytes = 104;
inline constexpr int toneMp3FrameSamples = 1152;
inline constexpr int toneMp3SampleRate = 44100;

} // namespace lexo::test
