// Picture headers made by hand, each giving a picture's size and little else: enough for the
// preview to read the size a picture declares, not to decode it.
#pragma once

#include "tests/support/PictureTestBytes.h"

#include <QByteArray>
#include <QtEndian>

namespace picture_headers {

template <class T>
QByteArray little(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

template <class T>
QByteArray big(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The signature and the IHDR chunk: 8 bits a channel, RGBA.
inline QByteArray png(quint32 width, quint32 height)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + big<quint32>(13) + "IHDR" + big(width) + big(height) +
           QByteArray("\x08\x06\0\0\0", 5) + QByteArray(4, '\0');
}

// The file header and a 40-byte info header of 24 bits a pixel; a negative height stores the
// rows from the top.
inline QByteArray bmp(qint32 width, qint32 height)
{
    return "BM" + little<quint32>(118) + little<quint32>(0) + little<quint32>(54) + little<quint32>(40) + little(width) +
           little(height) + little<quint16>(1) + little<quint16>(24) + QByteArray(24, '\0') + QByteArray(64, '\0');
}

// The signature and the logical screen, with no frame.
inline QByteArray gif(quint16 width, quint16 height)
{
    return "GIF89a" + little(width) + little(height) + QByteArray(3, '\0');
}

// A little-endian TIFF whose one directory holds ImageWidth and ImageLength as LONG values.
inline QByteArray tiff(quint32 width, quint32 height)
{
    return "II*" + QByteArray(1, '\0') + little<quint32>(8) + little<quint16>(2) + little<quint16>(256) +
           little<quint16>(4) + little<quint32>(1) + little(width) + little<quint16>(257) + little<quint16>(4) +
           little<quint32>(1) + little(height) + little<quint32>(0);
}

// A little-endian BigTIFF whose one directory holds ImageWidth and ImageLength as LONG8 values.
inline QByteArray bigTiff(quint64 width, quint64 height)
{
    return "II+" + QByteArray(1, '\0') + little<quint16>(8) + little<quint16>(0) + little<quint64>(16) +
           little<quint64>(2) + little<quint16>(256) + little<quint16>(16) + little<quint64>(1) + little(width) +
           little<quint16>(257) + little<quint16>(16) + little<quint64>(1) + little(height) + little<quint64>(0);
}

// 8 bits in one plane, as wide as the 16-bit window allows (65536): no line length can hold it.
inline QByteArray pcxOfWidestWindow(int height)
{
    QByteArray pcx(128, '\0');
    pcx[0] = 0x0A, pcx[2] = 1, pcx[3] = 8, pcx[65] = 1;
    picture_bytes::putU16(pcx, 8, 65535), picture_bytes::putU16(pcx, 10, height - 1), picture_bytes::putU16(pcx, 66, 65535);
    return pcx + QByteArray(200, '\0');
}

// A baseline frame header (one component) and the end of the image, without the tables a
// decoder needs.
inline QByteArray jpeg(quint16 width, quint16 height)
{
    return QByteArray("\xFF\xD8\xFF\xC0", 4) + big<quint16>(11) + QByteArray(1, 8) + big(height) + big(width) +
           QByteArray("\x01\x01\x11\x00\xFF\xD9", 6);
}

// An icon (type 1) or cursor (type 2) directory of one entry, whose sides say 256 x 256, followed
// by the picture the entry points at: a PNG, or a bitmap's info header without its file header.
inline QByteArray icon(const QByteArray& picture, quint16 type = 1)
{
    return little<quint16>(0) + little(type) + little<quint16>(1) + QByteArray(4, '\0') + little<quint16>(1) +
           little<quint16>(32) + little(static_cast<quint32>(picture.size())) + little<quint32>(22) + picture;
}

// A bitmap's 40-byte info header as an icon holds it: the height counts the rows twice (the
// colours, then the transparency mask).
inline QByteArray iconBitmap(qint32 width, qint32 doubledHeight)
{
    return little<quint32>(40) + little(width) + little(doubledHeight) + little<quint16>(1) + little<quint16>(32) +
           QByteArray(24, '\0');
}

} // namespace picture_headers
