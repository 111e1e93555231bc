// The built-in code pages agree with iconv's CP437 and CP1252 for every byte iconv defines.
#include "platform/CodePages.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// Decodes one byte with iconv; nullopt-like 0xFFFF when iconv has no mapping.
char16_t iconvDecode(const char* codePage, uint8_t byte)
{
    iconv_t cd = iconv_open("UTF-16LE", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0xFFFF;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof(out);
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || sizeof(out) - outLeft != 2)
        return 0xFFFF;
    return static_cast<char16_t>(static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8));
}

TEST(CodePages, MatchIconvForEveryDefinedByte)
{
    struct Case {
        const char* iconvName;
        char16_t (*decode)(uint8_t);
    } cases[] = {{"CP437", platform::cp437ToUnicode}, {"CP1252", platform::cp1252ToUnicode}};
    for (const auto& c : cases) {
        for (int b = 0x20; b < 0x100; ++b) {
            char16_t expected = iconvDecode(c.iconvName, static_cast<uint8_t>(b));
            if (expected == 0xFFFF)
                continue; // bytes iconv leaves undefined (five in CP1252)
            SCOPED_TRACE(std::string(c.iconvName) + " byte " + std::to_string(b));
            EXPECT_EQ(c.decode(static_cast<uint8_t>(b)), expected);
        }
    }
}

TEST(CodePages, DeletedMarkerShowsAsRingA)
{
    const uint8_t name[] = {0xE5, 'R', 'A', 'G'};
    EXPECT_EQ(platform::fromCp1252(name), QString::fromUtf8("åRAG"));
    EXPECT_EQ(platform::fromCp437(name), QString::fromUtf8("σRAG"));
}

} // namespace
