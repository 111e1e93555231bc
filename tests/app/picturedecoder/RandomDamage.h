// Damaged files from a disk for the picture decoders' tests: a good file with random bytes
// overwritten and, one round in three, cut anywhere. The decoder must answer (a picture or none)
// without reading outside the bytes; the sanitizers watch.
#pragma once

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

// `rounds` damaged copies of `good`, each with 1 to `maxChanges` bytes overwritten; the same
// `seed` gives the same copies on every run.
template <class Decode>
void ExpectSurvivesRandomDamage(const QByteArray& good, Decode decode, uint32_t seed, int rounds, int maxChanges)
{
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        QByteArray bytes = good;
        const int changes = 1 + static_cast<int>(random() % static_cast<uint32_t>(maxChanges));
        for (int i = 0; i < changes; ++i)
            bytes[static_cast<qsizetype>(random() % bytes.size())] = static_cast<char>(random());
        if (round % 3 == 0)
            bytes.truncate(static_cast<qsizetype>(random() % bytes.size()));
        const QImage image = decode(bytes);
        if (!image.isNull()) {
            EXPECT_GT(image.width() * image.height(), 0);
        }
    }
}
