/*
 * Reduces an image to a small palette by median cut and maps colours back to it. medianCutPalette
 * counts opaque colours into bins. It then keeps splitting the box whose widest channel spread
 * times pixel count is largest, at its pixel-weighted median, and returns each box's
 * pixel-weighted mean. widestChannel and meanColour serve that loop, and nearestPaletteIndex finds
 * the palette entry at the smallest weighted RGB distance.
 */
#include "tools/image_generator/median_cut.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <limits>

namespace imagegenerator {

namespace {

// One histogram entry: a colour with full alpha and the number of pixels that have it.
struct Bin {
    QRgb colour = 0;
    int count = 0;
};

using Box = QList<Bin>;

// Index 0 is red, 1 green and anything else blue, matching the three-slot arrays in widestChannel.
int channel(QRgb colour, int which)
{
    switch (which) {
    case 0:
        return qRed(colour);
    case 1:
        return qGreen(colour);
    default:
        return qBlue(colour);
    }
}

// The channel with the widest spread, and that spread weighted by the pixel
// count, so that large areas of similar colour get split before rare outliers.
std::pair<int, qint64> widestChannel(const Box& box)
{
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    qint64 pixels = 0;
    for (const Bin& bin : box) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], channel(bin.colour, c));
            high[c] = std::max(high[c], channel(bin.colour, c));
        }
        pixels += bin.count;
    }
    // Ties keep the earlier channel, so red wins over green and green over blue.
    int best = 0;
    for (int c = 1; c < 3; ++c) {
        if (high[c] - low[c] > high[best] - low[best])
            best = c;
    }
    return {best, qint64(high[best] - low[best]) * pixels};
}

QRgb meanColour(const Box& box)
{
    qint64 r = 0;
    qint64 g = 0;
    qint64 b = 0;
    qint64 pixels = 0;
    for (const Bin& bin : box) {
        r += qint64(qRed(bin.colour)) * bin.count;
        g += qint64(qGreen(bin.colour)) * bin.count;
        b += qint64(qBlue(bin.colour)) * bin.count;
        pixels += bin.count;
    }
    // Adding half the pixel count before dividing rounds to nearest: a red sum of 3 over 2 pixels
    // gives (3 + 1) / 2 = 2. Every box passed in holds at least one bin with a positive count, so
    // pixels is never zero.
    return qRgb(int((r + pixels / 2) / pixels), int((g + pixels / 2) / pixels), int((b + pixels / 2) / pixels));
}

} // namespace

QList<QRgb> medianCutPalette(const QImage& image, int colourCount)
{
    QHash<QRgb, int> histogram;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Pixels below half alpha are skipped, and the rest get full alpha, so one RGB colour
            // at different alphas shares a bin.
            if (qAlpha(pixel) >= 128)
                ++histogram[pixel | 0xff000000u];
        }
    }
    Box all;
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        all.append({it.key(), it.value()});
    if (all.isEmpty())
        return {};
    // Hash order is not stable between runs; sorting keeps the output reproducible.
    std::sort(all.begin(), all.end(), [](const Bin& a, const Bin& b) { return a.colour < b.colour; });

    QList<Box> boxes{all};
    while (boxes.size() < colourCount) {
        int splitIndex = -1;
        qint64 bestScore = 0;
        int splitChannel = 0;
        for (int i = 0; i < boxes.size(); ++i) {
            if (boxes[i].size() < 2)
                continue;
            const auto [which, score] = widestChannel(boxes[i]);
            if (score > bestScore) {
                bestScore = score;
                splitIndex = i;
                splitChannel = which;
            }
        }
        // Only boxes with two or more bins can win. Once every box is a single colour, the loop
        // ends with fewer than colourCount entries.
        if (splitIndex < 0)
            break;

        Box box = boxes.takeAt(splitIndex);
        // Ties on the split channel fall back to the whole colour value, so the order, and with it
        // the cut, does not depend on the input order.
        std::sort(box.begin(), box.end(), [splitChannel](const Bin& a, const Bin& b) {
            const int ca = channel(a.colour, splitChannel);
            const int cb = channel(b.colour, splitChannel);
            return ca != cb ? ca < cb : a.colour < b.colour;
        });
        qint64 total = 0;
        for (const Bin& bin : box)
            total += bin.count;
        qint64 running = 0;
        qsizetype cut = 1;
        // Cuts after the first bin where the running count reaches half the total. The loop never
        // passes the second-to-last bin, so both halves keep at least one bin. Counts 5, 1, 1, 3
        // (total 10) reach half at once, giving halves [5] and [1, 1, 3].
        for (qsizetype i = 0; i < box.size() - 1; ++i) {
            running += box[i].count;
            cut = i + 1;
            if (running * 2 >= total)
                break;
        }
        boxes.append(box.mid(0, cut));
        boxes.append(box.mid(cut));
    }

    QList<QRgb> palette;
    for (const Box& box : boxes)
        palette.append(meanColour(box));
    return palette;
}

int nearestPaletteIndex(const QList<QRgb>& palette, QRgb pixel)
{
    // Ties keep the lower index, and an empty palette yields 0. The largest distance, 9 × 255²,
    // fits easily in an int.
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(pixel);
        const int dg = qGreen(palette[i]) - qGreen(pixel);
        const int db = qBlue(palette[i]) - qBlue(pixel);
        // Green weighs most for the eye, blue least.
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace imagegenerator
