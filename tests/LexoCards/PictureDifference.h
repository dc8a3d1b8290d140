#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace lexo::test {

// How two pictures of the same size differ: the largest difference of any colour channel, and how
// far each strays from the background in all (its ink, summed over every pixel and channel).
struct PictureDifference {
    int largest = 0;
    qint64 inkA = 0;
    qint64 inkB = 0;
};

// What counts as ink: only what is darker than the background (a shadow), or any departure from it
// (a shadow under a lighter glass).
enum class Ink { darker, any };

inline PictureDifference pictureDifference(const QImage &a, const QImage &b, QRgb background, Ink counted)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    const auto channel = [counted](int back, int value) {
        return counted == Ink::darker ? std::max(0, back - value) : std::abs(back - value);
    };
    const auto ink = [&](QRgb p) {
        return qint64(channel(qRed(background), qRed(p)) + channel(qGreen(background), qGreen(p))
            + channel(qBlue(background), qBlue(p)));
    };
    PictureDifference difference;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            difference.largest = std::max({ difference.largest, std::abs(qRed(p) - qRed(q)),
                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
            difference.inkA += ink(p);
            difference.inkB += ink(q);
        }
    }
    return difference;
}

} // namespace lexo::test
