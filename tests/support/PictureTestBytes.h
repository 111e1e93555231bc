// Test-only writers for the picture formats that Qt cannot write (PCX, GIF, TGA, WMF), so
// tests can make a picture with QImage and hand the preview its bytes in every format; and large
// pictures made at test time, which compress to a few hundred KB.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPainter>

#include <cstdint>

namespace picture_bytes {

// Red, green, blue and white: the top left, top right, bottom left and bottom right quadrants.
inline const QList<QRgb> kQuadrantColours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

// The colour expected at a point of a quadrant picture shown at `shown`.
inline QRgb quadrantColourAt(QPoint at, QSize shown)
{
    return kQuadrantColours[(at.x() >= shown.width() / 2 ? 1 : 0) + (at.y() >= shown.height() / 2 ? 2 : 0)];
}

// Where `shown`, a quadrant picture as shown, is more than `tolerance` off its quadrant's colour in
// a channel at the middle of a quadrant: the first such point, described; empty when none is.
inline QString quadrantMismatch(const QImage& shown, int tolerance)
{
    const int w = shown.width(), h = shown.height();
    for (const QPoint at : {QPoint(w / 4, h / 4), QPoint(w * 3 / 4, h / 4), QPoint(w / 4, h * 3 / 4), QPoint(w * 3 / 4, h * 3 / 4)}) {
        const QRgb pixel = shown.pixel(at), expected = quadrantColourAt(at, shown.size());
        if (qAbs(qRed(pixel) - qRed(expected)) > tolerance || qAbs(qGreen(pixel) - qGreen(expected)) > tolerance ||
            qAbs(qBlue(pixel) - qBlue(expected)) > tolerance)
            return QStringLiteral("at %1,%2: %3").arg(at.x()).arg(at.y()).arg(pixel, 8, 16);
    }
    return {};
}

// A picture of `size` in the four quadrant colours (or, for Format_Mono, all white), written by
// Qt's writer for `writer` ("jpeg", "png", "tiff"). `layout` decides what Qt reads it back into:
// a PNG written from Format_ARGB32 comes back at 4 bytes a pixel, one from Format_Mono at 1 bit,
// one from Format_RGBA64 at 16 bits a channel. `compression` is the writer's (for TIFF, 1 is LZW,
// which keeps a large picture within the bytes a preview reads).
inline QByteArray largePicture(QSize size, QImage::Format layout, const char* writer, int compression = -1)
{
    QByteArray bytes;
    {
        QImage image(size, layout);
        if (layout == QImage::Format_Mono) {
            image.fill(1);
        } else {
            QPainter painter(&image);
            const int w = size.width(), h = size.height();
            const QRect quadrants[] = {{0, 0, w / 2, h / 2}, {w / 2, 0, w - w / 2, h / 2},
                                       {0, h / 2, w / 2, h - h / 2}, {w / 2, h / 2, w - w / 2, h - h / 2}};
            for (int i = 0; i < 4; ++i)
                painter.fillRect(quadrants[i], QColor(kQuadrantColours[i]));
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter out(&buffer, writer);
        if (compression >= 0)
            out.setCompression(compression);
        if (!out.write(image))
            qFatal("cannot write a %dx%d %s picture: %s", size.width(), size.height(), writer,
                   qPrintable(out.errorString()));
    }
    return bytes;
}

inline void putU16(QByteArray& out, int at, int value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Run-length codes one line the PCX way: runs of up to 63, and any byte of 0xC0 or more as a run.
inline void pcxRunLength(QByteArray& out, const QByteArray& line)
{
    for (qsizetype i = 0; i < line.size();) {
        qsizetype run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i])
            ++run;
        if (run > 1 || (static_cast<uint8_t>(line[i]) & 0xC0) == 0xC0)
            out.append(static_cast<char>(0xC0 | run));
        out.append(line[i]);
        i += run;
    }
}

enum class PcxLayout { Rgb24, Indexed8, Mono, Ega16 };

// `palette` is the 16-colour header palette (Ega16) or the 256-colour one (Indexed8); pixels of
// `image` are looked up in it exactly.
inline QByteArray pcx(const QImage& image, PcxLayout layout, const QList<QRgb>& palette = {})
{
    const int bits = layout == PcxLayout::Rgb24 || layout == PcxLayout::Indexed8 ? 8 : 1;
    const int planes = layout == PcxLayout::Rgb24 ? 3 : layout == PcxLayout::Ega16 ? 4 : 1;
    int bytesPerLine = (image.width() * bits + 7) / 8;
    bytesPerLine += bytesPerLine % 2;
    QByteArray out(128, '\0');
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = static_cast<char>(bits);
    putU16(out, 8, image.width() - 1);
    putU16(out, 10, image.height() - 1);
    if (layout == PcxLayout::Ega16)
        for (int i = 0; i < 16 && i < palette.size(); ++i) {
            out[16 + 3 * i] = static_cast<char>(qRed(palette[i]));
            out[17 + 3 * i] = static_cast<char>(qGreen(palette[i]));
            out[18 + 3 * i] = static_cast<char>(qBlue(palette[i]));
        }
    out[65] = static_cast<char>(planes);
    putU16(out, 66, bytesPerLine);
    for (int y = 0; y < image.height(); ++y) {
        QByteArray line(planes * bytesPerLine, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            const int index = static_cast<int>(palette.indexOf(rgb | 0xFF000000));
            if (layout == PcxLayout::Rgb24) {
                line[x] = static_cast<char>(qRed(rgb));
                line[bytesPerLine + x] = static_cast<char>(qGreen(rgb));
                line[2 * bytesPerLine + x] = static_cast<char>(qBlue(rgb));
            } else if (layout == PcxLayout::Indexed8) {
                line[x] = static_cast<char>(index);
            } else {
                const int value = layout == PcxLayout::Mono ? (qGray(rgb) > 127 ? 1 : 0) : index;
                for (int p = 0; p < planes; ++p)
                    if (value & (1 << p))
                        line[p * bytesPerLine + x / 8] = static_cast<char>(line[p * bytesPerLine + x / 8] | (0x80 >> (x % 8)));
            }
        }
        pcxRunLength(out, line);
    }
    if (layout == PcxLayout::Indexed8) {
        out.append(static_cast<char>(0x0C));
        for (int i = 0; i < 256; ++i) {
            const QRgb c = palette.value(i, qRgb(0, 0, 0));
            out.append(static_cast<char>(qRed(c))).append(static_cast<char>(qGreen(c))).append(static_cast<char>(qBlue(c)));
        }
    }
    return out;
}

// An uncompressed true-colour TGA, rows stored from the top.
inline QByteArray tga(const QImage& image)
{
    QByteArray out(18, '\0');
    out[2] = 2;
    putU16(out, 12, image.width());
    putU16(out, 14, image.height());
    out[16] = 24;
    out[17] = 0x20; // origin at the top left
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            out.append(static_cast<char>(qBlue(c))).append(static_cast<char>(qGreen(c))).append(static_cast<char>(qRed(c)));
        }
    return out;
}

// A GIF with a 4-colour table whose image data sends a clear code before every second pixel,
// so every code stays 3 bits wide and no compression is needed.
inline QByteArray gif(const QImage& image, const QList<QRgb>& palette4)
{
    QByteArray out("GIF89a");
    out.append(7, '\0');
    putU16(out, 6, image.width());
    putU16(out, 8, image.height());
    out[10] = static_cast<char>(0x81); // global table of 2^(1+1) colours
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>(qRed(palette4[i]))).append(static_cast<char>(qGreen(palette4[i]))).append(static_cast<char>(qBlue(palette4[i])));
    out.append(',');
    out.append(4, '\0');
    QByteArray size(4, '\0');
    putU16(size, 0, image.width());
    putU16(size, 2, image.height());
    out.append(size).append('\0').append('\2'); // no local table; minimum code size 2
    QList<int> codes;
    int pixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (pixels++ % 2 == 0)
                codes.append(4); // clear
            codes.append(static_cast<int>(palette4.indexOf(image.pixel(x, y) | 0xFF000000)));
        }
    codes.append(5); // end of information
    QByteArray data;
    uint32_t buffer = 0;
    int bitCount = 0;
    for (int code : codes) {
        buffer |= static_cast<uint32_t>(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            data.append(static_cast<char>(buffer & 0xFF));
            buffer >>= 8;
            bitCount -= 8;
        }
    }
    if (bitCount > 0)
        data.append(static_cast<char>(buffer & 0xFF));
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(static_cast<char>(block.size())).append(block);
    }
    out.append('\0').append(';');
    return out;
}

// A placeable Windows metafile of `width` x `height` units at 96 units per inch, so one unit is
// one pixel, filled with rectangles of one colour each and no outline.
struct WmfRect {
    QRect area;
    QRgb colour;
};

inline QByteArray wmf(int width, int height, const QList<WmfRect>& rects)
{
    QByteArray out;
    const auto u16 = [&out](int v) { out.append(static_cast<char>(v & 0xFF)).append(static_cast<char>((v >> 8) & 0xFF)); };
    const auto u32 = [&u16](uint32_t v) { u16(static_cast<int>(v & 0xFFFF)); u16(static_cast<int>(v >> 16)); };
    const auto record = [&](int function, const QList<int>& words) {
        u32(static_cast<uint32_t>(3 + words.size()));
        u16(function);
        for (int w : words)
            u16(w);
    };
    u32(0x9AC6CDD7); // placeable header: key, handle, bounds, units per inch, reserved, checksum
    u16(0);
    u16(0), u16(0), u16(width), u16(height);
    u16(96);
    u32(0);
    int checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= static_cast<uint8_t>(out[i]) | (static_cast<uint8_t>(out[i + 1]) << 8);
    u16(checksum);
    const qsizetype header = out.size();
    u16(1), u16(9), u16(0x0300), u32(0), u16(static_cast<int>(1 + rects.size())), u32(8), u16(0);
    record(0x020B, {0, 0});           // window origin (y, x)
    record(0x020C, {height, width});  // window extent (y, x)
    record(0x02FA, {5, 0, 0, 0, 0});  // a null pen
    record(0x012D, {0});
    for (int i = 0; i < rects.size(); ++i) {
        const QRgb c = rects[i].colour;
        record(0x02FC, {0, qRed(c) | (qGreen(c) << 8), qBlue(c), 0}); // solid brush
        record(0x012D, {i + 1});
        const QRect& r = rects[i].area;
        record(0x041B, {r.bottom() + 1, r.right() + 1, r.top(), r.left()});
    }
    record(0, {});
    const uint32_t words = static_cast<uint32_t>((out.size() - header) / 2);
    for (int i = 0; i < 4; ++i)
        out[header + 6 + i] = static_cast<char>((words >> (8 * i)) & 0xFF);
    return out;
}

} // namespace picture_bytes
