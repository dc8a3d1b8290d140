/*
 * Captures what a sound sink plays by running a recorder process and reading its standard output
 * as 32-bit float samples, then finds sounds in them. start has to come first; samplesUntilNow and
 * waitForSound then both add to one growing byte buffer, so a sample's index counts from the start
 * of the recording in either. clickOnsets and locate only search a list handed to them.
 */
#include "MonitorRecording.h"

#include "SoundServer.h"
#include "WaitFor.h"

#include <QDeadlineTimer>

#include <cmath>
#include <csignal>

#include <sys/prctl.h>

namespace lexo::test {

namespace {

// A sample of a clip's sound is louder than -60 dBFS; a heard sample equals the clip's within the
// rounding of one float multiplication; a run of this many equal samples places the clip.
constexpr float kMonitorAudible = 1e-3f;
constexpr float kMonitorSame = 1e-5f;
constexpr qint64 kMonitorAnchor = 64;
constexpr qint64 kMonitorRun = 16;

// A position outside the recording counts as not heard, so locate may compare past either end.
bool monitorSampleHeard(const QList<float> &recording, qint64 at, float expected)
{
    return at >= 0 && at < recording.size() && std::abs(recording[at] - expected) <= kMonitorSame;
}

} // namespace

MonitorRecording::MonitorRecording(const SoundServer &server, int sampleRate)
    : m_server(server)
    , m_sampleRate(sampleRate)
{
    // Has Linux kill the recorder when its parent dies, so a crashed test leaves none behind.
    m_recorder.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

MonitorRecording::~MonitorRecording()
{
    if (m_recorder.state() == QProcess::NotRunning)
        return;
    m_recorder.kill();
    m_recorder.waitForFinished(20000);
}

bool MonitorRecording::start()
{
    return startSinkRecorder(m_recorder, m_server, QStringLiteral("float32le"), m_sampleRate);
}

QList<float> MonitorRecording::samplesUntilNow(std::chrono::milliseconds after)
{
    m_bytes += m_recorder.readAllStandardOutput();
    // Waits for an amount of sound, not of time: 500 ms at 48000 Hz adds 24000 samples, or 96000
    // bytes. If the wait gives up first, whatever has come is returned.
    const qsizetype enough = m_bytes.size() + qsizetype(after.count() * m_sampleRate / 1000) * qsizetype(sizeof(float));
    waitFor(
        [&] {
            m_bytes += m_recorder.readAllStandardOutput();
            return m_bytes.size() >= enough;
        },
        20000);
    const auto *floats = reinterpret_cast<const float *>(m_bytes.constData());
    // An incomplete last sample is left out of the result but stays in m_bytes for the next call.
    return QList<float>(floats, floats + m_bytes.size() / qsizetype(sizeof(float)));
}

std::vector<qint64> MonitorRecording::clickOnsets(const QList<float> &recording, qint64 from, int sampleRate)
{
    const qint64 window = std::max(1, sampleRate / 1000);
    constexpr float loud = 0.0316f;
    constexpr int quietBefore = 12;
    std::vector<qint64> onsets;
    int softWindows = quietBefore;
    for (qint64 start = from; start + window <= recording.size(); start += window) {
        float peak = 0.0f;
        for (qint64 i = start; i < start + window; ++i)
            peak = std::max(peak, std::abs(recording[i]));
        if (peak < loud) {
            ++softWindows;
            continue;
        }
        // At 48000 Hz a window is 48 samples, 1 ms, so a new click needs 12 ms of quiet before it;
        // a loud window resets the count.
        if (softWindows >= quietBefore) {
            qint64 first = start;
            while (std::abs(recording[first]) < loud)
                ++first;
            onsets.push_back(first);
        }
        softWindows = 0;
    }
    return onsets;
}

qint64 MonitorRecording::waitForSound(qint64 from, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        m_bytes += m_recorder.readAllStandardOutput();
        const auto *floats = reinterpret_cast<const float *>(m_bytes.constData());
        const qint64 count = m_bytes.size() / qsizetype(sizeof(float));
        for (qint64 i = from; i < count; ++i) {
            if (std::abs(floats[i]) >= kMonitorAudible)
                return i;
        }
        from = std::max(from, count);
        // waitForReadyRead also fails when the recorder has ended, so -1 can come before the
        // timeout.
        if (deadline.hasExpired() || !m_recorder.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return -1;
    }
}

MonitorRecording::Placement MonitorRecording::locate(
    const QList<float> &recording, const QList<float> &clip, qint64 from)
{
    const QList<float> &samples = clip;
    qint64 first = 0;
    while (first < samples.size() && std::abs(samples[first]) < kMonitorAudible)
        ++first;
    qint64 last = samples.size() - 1;
    while (last > first && std::abs(samples[last]) < kMonitorAudible)
        --last;
    Placement placement;
    if (last - first < kMonitorAnchor)
        return placement;
    // Taken from the middle because the ends may be lost: audible samples 100 to 1100 put the
    // anchor at 568. A match at 5568 then places the clip's sample 0 at 5000.
    const qint64 anchor = (first + last) / 2 - kMonitorAnchor / 2;
    for (qint64 at = std::max<qint64>(0, from + anchor); at + kMonitorAnchor <= recording.size(); ++at) {
        qint64 same = 0;
        while (same < kMonitorAnchor && monitorSampleHeard(recording, at + same, samples[anchor + same]))
            ++same;
        if (same == kMonitorAnchor) {
            placement.found = true;
            placement.start = at - anchor;
            break;
        }
    }
    if (!placement.found)
        return placement;
    // Heard from where a run of equal samples begins; what comes before it was lost.
    const auto heardRunAt = [&](qint64 i, qint64 step) {
        for (qint64 k = 0; k < kMonitorRun; ++k) {
            const qint64 j = i + k * step;
            if (j < first || j > last || !monitorSampleHeard(recording, placement.start + j, samples[j]))
                return false;
        }
        return true;
    };
    // Loss counts from the first audible sample: with first at 100 and the first full run at 130,
    // 30 are lost. The loop below does the same backwards from the end.
    while (first + placement.lostAtStart < last && !heardRunAt(first + placement.lostAtStart, 1))
        ++placement.lostAtStart;
    while (last - placement.lostAtEnd > first && !heardRunAt(last - placement.lostAtEnd, -1))
        ++placement.lostAtEnd;
    return placement;
}

} // namespace lexo::test
