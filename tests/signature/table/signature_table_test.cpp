// The built-in table's values and the unit-level header matcher's priority.
#include "tests/signature/sweep/SignatureTestSupport.h"

#include "signature/sweep/HeaderDispatch.h"

#include <QCryptographicHash>

#include <cstring>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

using namespace sigtest;

namespace {


// The 200 types written out a second time, one a line: index, name, header bytes, "at n" for a
// header that does not start the unit, then the size when it is not 2,000,000,000, the footer
// when the type has one, and the description when it has one.
constexpr const char* kTypeList = R"(
0 "jpeg": FF D8 FF; max 21,000,000; footer FF D9
1 "pdf": 25 50 44 46; max 71,000,000
2 "rar": 52 61 72 21 1A; max 51,000,000
3 "mp3": 49 44 33; max 21,000,000
4 "gif": 47 49 46; max 2,000,000
5 "bmp": 42 4D; max 21,000,000
6 "png": 89 50 4E 47; max 11,000,000; footer 49 45 4E 44 AE 42 60 82
7 "zip": 50 4B 03 04; max 51,000,000; "Method 1"
8 "zip": 50 4B 05 06; max 51,000,000; "Method 2"
9 "zip": 50 4B 30 30; max 51,000,000; "Method 3"
10 "doc": D0 CF; max 21,000,000
11 "avi": 41 56 49 20 4C 49 53 54 at 8; max 1,000,000,000
12 "cab": 4D 53 43 46 00 00 00 00
13 "html": 3C 21 44 4F; max 8,000,000; "Method 1"
14 "html": 3C 68 74 6D; max 8,000,000; "Method 2"
15 "wmv": 30 26 B2 75 8E 66 CF 11; max 11,000,000
16 "tif": 49 49 2A 00; max 21,000,000
17 "wav": 57 41 56 45 66 6D 74 20 at 8; max 21,000,000
18 "7z": 37 7A; max 51,000,000
19 "pst": 21 42 44 4E; max 21,000,000
20 "tiff": 4D 4D 00 2A; max 21,000,000
21 "psd": 38 42 50 53 00 01 00 00; max 21,000,000
22 "cdr": 43 44 52 at 8; max 21,000,000
23 "dwg": 41 43 31 30; max 21,000,000
24 "hlp": 3F 5F 03 00; max 21,000,000
25 "dbx": CF AD 12 FE; max 21,000,000
26 "flv": 46 4C 56 01 05; max 21,000,000
27 "swf": 46 57 53; max 21,000,000; "Method 1"
28 "swf": 43 57 53; max 21,000,000; "Method 2"
29 "djvu": 41 54 26 54 46 4F 52 4D; max 51,000,000
30 "mid": 4D 54 68 64 00 00 00 06; max 21,000,000
31 "chm": 49 54 53 46 03 00 00 00; max 21,000,000
32 "iso": 01 43 44 30 30 31; max 52,000,000
33 "tar": 75 73 74 61 72 20 20 00 at 257; max 52,000,000; "Method 1"
34 "tar": 75 73 74 61 72 00 at 257; max 52,000,000; "Method 2"
35 "ace": 2A 2A 41 43 45 2A 2A at 7; max 51,000,000
36 "gz": 1F 8B 08; max 100,000,000
37 "bz2": 42 5A 68 39 31 41 59 26; max 100,000,000
38 "kgb": 4B 47 42 5F 61 72 63 68; max 100,000,000
39 "mdb": 53 74 61 6E 64 61 72 64 at 4; max 300,000,000
40 "rtf": 7B 5C 72 74 66 31; max 300,000,000
41 "au": 2E 73 6E 64 00 00 00; max 70,000,000
42 "ogg": 4F 67 67 53 00 02 00 00; max 70,000,000
43 "4xm": 34 58 4D 56 4C 49 53 54; max 1,500,000,000
44 "3gp": 66 74 79 70 69 73 6F 6D at 4; max 120,000,000; "Method 1"
45 "3gp": 66 74 79 70 33 67 70 at 4; max 120,000,000; "Method 2"
46 "3gp": 66 74 79 70 6D 6D 70 34 at 4; max 120,000,000; "Method 3"
47 "mp4": 66 74 79 70 6D 70 34 31 at 4; max 2,500,000,000; "Method 1"
48 "mp4": 66 74 79 70 6D 70 34 32 at 4; max 2,500,000,000; "Method 2"
49 "mkv": 6D 61 74 72 6F 73 6B 61 at 8; max 17,000,000,000
50 "rm": 2E 52 4D 46 00 00 00 12; max 17,000,000,000
51 "dwf": 28 44 57 46 20 56
52 "arj": 60 EA
53 "arx": 2D 6C 68 31 2D 00 at 2
54 "sit": 53 74 75 66 66 49 74 20
55 "webarchive": 62 70 6C 69 73 74 30 30
56 "bag": 42 41 47 31 31
57 "bix": 42 49 58 30 C1 B8 03 9A
58 "b58": 42 4F 41 00
59 "bh": 42 48 05 07
60 "bli": 42 6C 69 6E 6B 20 62 79
61 "cpio": 30 37 30 37 30
62 "cru": 43 52 55 53 48 20 76
63 "chz": 53 43 68 46
64 "hap": 91 33 48 46
65 "z": 13 5D 65 8C 3A 01 02 00
66 "jrc": 4A 52 63 68 69 76 65
67 "lim": 4C 4D 1A 08 00 12 10 00
68 "lzo": 89 4C 5A 4F 00 0D 0A 1A
69 "mht": 46 72 6F 6D 3A 20 3C
70 "pll": 4C 45 4F 4C 5A 57 20 2D
71 "qfc": 51 46 1A 1A
72 "ark": 37 04 10 00
73 "rpm": ED AB EE DB
74 "sof": 50 4B 03 06 0A 00 00 00
75 "sar": 20 4C 48 35 20 at 2
76 "sqz": 48 4C 53 51 5A 31
77 "": 53 5A 0A 04
78 "ufa": 55 46 41 C6 D2 C1
79 "uc2": 55 43 32 1A
80 "wra": FF 42 4C FF
81 "imp": 49 4D 50 0A
82 "yc": 00 01 00 99 00 00 01 59 at 7
83 "ybs": 59 42 53
84 "zoo": 5A 4F 4F 20 00 00 00 00
85 "3ds": 00 02 00 0A 00 00 00 03 at 5
86 "sst": D5 C8 00 01 00 03 00 01
87 "indd": 06 06 ED F5 D8 1D 46 E5
88 "shp": 00 00 27 0A 00 00 00 00
89 "bmf": 81 8A 31; "Method 1"
90 "bmf": 81 8A 32; "Method 2"
91 "dgn": 09 FE 02
92 "cr2": 49 2A 00 10 00 00 00 43 at 1
93 "crw": 49 1A 00 00 00 48 45 41
94 "rix": 52 49 58 33
95 "ce1": 45 59 45 53 00 00
96 "ceg": 45 64 73 75 6E 20 43 45 at 2
97 "tex": 54 44 49 50 4C 4F 4F 4D
98 "cmx": 00 43 4D 58 31 63 6F 6E at 7
99 "pal": 41 48 E3 00
100 "emf": 20 45 4D 46 00 00 01 00
101 "lan": 48 45 41 44 37 34 00 00
102 "fh10": 1C 01 00 00 02 00 04 1C
103 "raf": 46 55 4A 49 46 49 4C 4D
104 "goe": C8 C4 D9 40 C1 D9 C5 C1
105 "thn": 54 48 4E 4C
106 "grb": 47 52 49 42
107 "hsi": 68 73 69 31 00 00
108 "hrf": 43 41 44 43 2F 4B 52 20
109 "pic": 02 00 01 00 at 9; "Picture Maker Bitmap"
110 "jp2": 00 0C 6A 50 20 20 0D 0A at 2
111 "vi": 56 49 30
112 "pct": 50 49 43 54 at 65
113 "mef": 4D 41 49 45 54 20 45 6E
114 "msp": 4C 69 6E 53
115 "mrw": 00 4D 52 4D
116 "nef": 4D 4D 00 2A 00 00 00 08
117 "orf": 49 49 52
118 "pix": 50 49 58 20
119 "psp": 7E 43 4B 00
120 "rw2": FF D8 FF FE 00 1A at 132
121 "max": 56 69 47
122 "pic": 00 08 FF 53 04 00 00 03 at 9; "Pictor Bitmap"
123 "pds": 79 A6 00 00 49 49 49 49
124 "qxd": 82 05 55 33 at 4
125 "3dmf": 33 44 4D 65 74 61 66 69
126 "rib": 23 23 52 65 6E 64 65 72
127 "sgi": 01 DA 00 03 00 01
128 "pac": 70 4D 38 35; "Method 1"
129 "pac": 70 4D 38 36; "Method 2"
130 "x3f": 46 4F 56 62
131 "sk": 23 23 53 6B 65 74 63 68
132 "sdr": 53 4D 41 52 54 44 52 57
133 "arw": 05 00 00 00 41 57 31 2E
134 "ras": 59 A6 6A 95
135 "92i": 2A 2A 54 49 39 32 2A 2A
136 "rle": 52 CC 00 00 00 00
137 "vit": 00 5B 07 20 00 00 00 2C
138 "ani": 41 43 4F 4E at 8; "Windows Animated Cursor"
139 "cpe": 46 41 58 43 4F 56 45 52
140 "wmf": D7 CD C6 9A 00 00
141 "wpg": FF 57 50 43 10 00 00 00
142 "xpm": 2F 2A 20 58 50 4D 20 2A
143 "xwd": 62 69 74 6D 61 70 at 100
144 "xar": 58 41 52 41 A3 A3 0D
145 "attr": 04 0B 74 79 70 65 64 73
146 "aif": 46 4F 52 4D
147 "avr": 32 42 49 54
148 "cda": 43 44 44 41 66 6D 74 20 at 8
149 "cmf": 43 54 4D 46
150 "voc": 61 74 69 76 65 20 56 6F at 3
151 "dwd": 44 69 61 6D 6F 6E 64 57
152 "dss": 64 73 73 at 1
153 "dvf": 4D 53 5F 56 4F 49 43 45
154 "m3u": 23 45 58 54 4D 33 55 0D
155 "la": 57 41 56 45 at 8
156 "idf": 00 00 49 44 46 20 4C 49 at 6
157 "ape": 4D 41 43 20
158 "ofr": 4F 46 52 20 0F 00 00 00
159 "rmi": 52 4D 49 44 64 61 74 61 at 8
160 "rka": 52 4B 41
161 "oma": 65 61 33 03 00 00 00
162 "spc": 53 4E 45 53 2D 53 50 43
163 "vqf": 54 57 49 4E
164 "wv": 77 76 70 6B
165 "xmi": 58 44 49 52 49 4E 46 4F at 8
166 "zyx": 5A 79 58 45 4C 02
167 "apc": 43 52 59 4F 5F 41 50 43
168 "amv": 41 4D 56 20 4C 49 53 54 at 8
169 "fli": 40 01 C8 00 08 00 03 00 at 8
170 "bcs": 42 43 53 41
171 "dvm": 44 56 4D
172 "anm": 4C 50 46 20 00 01
173 "dcr": 4D 44 47 46 72 65 76 46 at 8
174 "dce": 53 54 52 54
175 "eye": 65 79 65 6D 61 69 6C 76
176 "gvi": 67 6F 6F 67 47 44 41 54 at 20
177 "ivf": 50 EF 81 19 B3 BD D0 11
178 "mve": 49 6E 74 65 72 70 6C 61
179 "scm": 80 53 43 4D 4F 56 76
180 "ani": BA BE EB EA; "Atari NEOchrome Animation"
181 "noa": D2 4E 4F 41 0F 0C 20
182 "nsv": 4E 53 56
183 "nuv": 4D 79 74 68 54 56 56 69
184 "rpl": 41 52 4D 6F 76 69 65 0A
185 "mv": 5F 5F 4E 55 4D 5F 49 5F at 24
186 "mjpg": 5E 40 5C 6E 53 4D 4A 50
187 "cpk": 46 49 4C 4D
188 "smk": 53 4D 4B
189 "mqv": 6D 71 74 20 71 74 20 20 at 16
190 "vob": 01 89 C3 F8 00 00 01 E0 at 10
191 "viv": 6F 6E 3A 56 69 76 6F 2F at 10
192 "xls": D0 CF 11 E0 A1 B1 1A E1
193 "mxf": 06 0E 2B 34 02 05 01 01
194 "pfb": 00 00 25 21 50 53 2D 41 at 4
195 "pfm": 00 00 43 6F 70 79 72 69 at 4
196 "bdf": 53 54 41 52 54 46 4F 4E
197 "chr": 50 4B 08 08 42 47 49 20
198 "msf": 2F 2F 20 3C 21 2D 2D 20
199 "abd": 91 89 98 19 44 00 00 00
)";

// One line of kTypeList after parsing. The defaults stand for what a line leaves out: offset 0
// when there is no "at n", a maximum of 2,000,000,000 when there is no "max", and an empty footer
// and description when the line gives none.
struct ListedType {
    uint32_t index = 0;
    std::string name;
    std::string description;
    std::vector<uint8_t> header;
    uint16_t offset = 0;
    std::vector<uint8_t> footer;
    uint64_t maxSize = 2000000000;
};

// Splits the text on whitespace and reads each token as base 16 through std::stoul, so "FF D9"
// gives {0xFF, 0xD9} and empty text gives an empty vector. The regex has already limited each
// token to two hex digits.
std::vector<uint8_t> hexBytes(const std::string& text)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    for (std::string byte; in >> byte;)
        bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return bytes;
}

// One line of kTypeList; a line that does not read as one fails the test that parses it.
std::optional<ListedType> parseListedType(const std::string& line)
{
    // Groups: 1 index, 2 name (may be empty, as in entry 77), 3 header bytes, 4 optional offset, 5
    // optional maximum with commas, 6 optional footer, 7 optional description. The parts must come
    // in exactly this order. It is static, so the pattern is compiled once for all 200 lines.
    static const std::regex shape(R"re(^(\d+) "([^"]*)": ([0-9A-F]{2}(?: [0-9A-F]{2})*)(?: at (\d+))?)re"
                                  R"re((?:; max ([\d,]+))?(?:; footer ([0-9A-F]{2}(?: [0-9A-F]{2})*))?(?:; "([^"]*)")?$)re");
    std::smatch m;
    // regex_match needs the whole line to fit the pattern. A trailing space, lowercase hex or a
    // part out of order gives nullopt, and the caller's ASSERT then fails on that line.
    if (!std::regex_match(line, m, shape))
        return std::nullopt;
    ListedType t;
    t.index = static_cast<uint32_t>(std::stoul(m[1]));
    t.name = m[2];
    t.header = hexBytes(m[3]);
    // Without "at n" the offset keeps its default of 0.
    if (m[4].matched)
        t.offset = static_cast<uint16_t>(std::stoul(m[4]));
    if (m[5].matched) {
        std::string digits = m[5];
        // The commas are stripped before conversion: "21,000,000" becomes "21000000". stoull is
        // used because values such as 17,000,000,000 do not fit in 32 bits.
        std::erase(digits, ',');
        t.maxSize = std::stoull(digits);
    }
    if (m[6].matched)
        t.footer = hexBytes(m[6]);
    // An unmatched group converts to an empty string, so a line with no description gives "".
    t.description = m[7];
    return t;
}

} // namespace

// Checks the whole table against fixed totals and bounds, then spot-checks ten entries field by
// field.
TEST(SignatureTable, HoldsTheBuiltInValues)
{
    SignatureTable table;
    // Each comparison adds 0 or 1. The list has a "max" on 50 of entries 0 to 50 (not on 12),
    // which leaves 150 at the default. It has 22 descriptions and footers only on entries 0 and 6.
    int defaultMax = 0, described = 0, withFooter = 0;
    for (const SignatureEntry& e : table.entries()) {
        defaultMax += e.maxSize == 2000000000ull;
        // A description counts when its first character is not the NUL; this needs description to
        // be a valid pointer, even when empty.
        described += e.description[0] != '\0';
        withFooter += e.footerLength != 0;
        EXPECT_GE(e.headerLength, 2);
        EXPECT_LE(e.headerLength, 8);
        // The upper bound of 257 is the offset of the two tar entries, the largest in the list.
        EXPECT_LE(e.headerOffset, 257);
        // Under 15 characters means a name and its NUL fit in 15 bytes, the buffer size the
        // GetName check below uses.
        EXPECT_LT(std::strlen(e.name), 15u);
    }
    EXPECT_EQ(defaultMax, 150);
    EXPECT_EQ(described, 22);
    EXPECT_EQ(withFooter, 2);

    struct Case {
        uint32_t index;
        const char* name;
        const char* description;
        std::vector<uint8_t> header;
        uint16_t offset;
        std::vector<uint8_t> footer;
        uint64_t maxSize;
    };
    // The samples cover both footered entries, the largest offset (33), a maximum beyond 32 bits
    // (49), the empty name (77), a name shared with a different description (122 against 109), and
    // the last index.
    const Case cases[] = {
        {0, "jpeg", "", {0xFF, 0xD8, 0xFF}, 0, {0xFF, 0xD9}, 21000000},
        {6, "png", "", {0x89, 0x50, 0x4E, 0x47}, 0, {0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82}, 11000000},
        {9, "zip", "Method 3", {0x50, 0x4B, 0x30, 0x30}, 0, {}, 51000000},
        {33, "tar", "Method 1", {0x75, 0x73, 0x74, 0x61, 0x72, 0x20, 0x20, 0x00}, 257, {}, 52000000},
        {49, "mkv", "", {0x6D, 0x61, 0x74, 0x72, 0x6F, 0x73, 0x6B, 0x61}, 8, {}, 17000000000ull},
        {77, "", "", {0x53, 0x5A, 0x0A, 0x04}, 0, {}, 2000000000},
        {122, "pic", "Pictor Bitmap", {0x00, 0x08, 0xFF, 0x53, 0x04, 0x00, 0x00, 0x03}, 9, {}, 2000000000},
        {143, "xwd", "", {0x62, 0x69, 0x74, 0x6D, 0x61, 0x70}, 100, {}, 2000000000},
        {180, "ani", "Atari NEOchrome Animation", {0xBA, 0xBE, 0xEB, 0xEA}, 0, {}, 2000000000},
        {199, "abd", "", {0x91, 0x89, 0x98, 0x19, 0x44, 0x00, 0x00, 0x00}, 0, {}, 2000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const SignatureEntry& e = table.entry(c.index);
        EXPECT_STREQ(e.name, c.name);
        EXPECT_STREQ(e.description, c.description);
        EXPECT_EQ(std::vector<uint8_t>(e.header, e.header + e.headerLength), c.header);
        EXPECT_EQ(e.headerOffset, c.offset);
        EXPECT_EQ(std::vector<uint8_t>(e.footer, e.footer + e.footerLength), c.footer);
        EXPECT_EQ(e.maxSize, c.maxSize);
    }
}

// Compares every entry with its line in kTypeList, so a changed value shows up against the list
// rather than only in the checksum.
TEST(SignatureTable, HoldsEveryTypeOfTheList)
{
    SignatureTable table;
    std::istringstream lines(kTypeList);
    uint32_t next = 0;
    // The raw string begins and ends with a newline, so the empty lines this yields are skipped.
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        SCOPED_TRACE(line);
        const std::optional<ListedType> t = parseListedType(line);
        // ASSERT rather than EXPECT: one unreadable line stops the test instead of shifting every
        // later index.
        ASSERT_TRUE(t.has_value());
        // Indices must run 0, 1, 2 and so on with no gap or repeat. The final check against
        // kSignatureCount then proves that no entry was left out.
        ASSERT_EQ(t->index, next++);
        const SignatureEntry& e = table.entry(t->index);
        EXPECT_EQ(std::string(e.name), t->name);
        EXPECT_EQ(std::string(e.description), t->description);
        EXPECT_EQ(std::vector<uint8_t>(e.header, e.header + e.headerLength), t->header);
        EXPECT_EQ(e.headerOffset, t->offset);
        EXPECT_EQ(std::vector<uint8_t>(e.footer, e.footer + e.footerLength), t->footer);
        EXPECT_EQ(e.maxSize, t->maxSize);
        // Bytes past the lengths take no part in a match, but stay zero.
        EXPECT_TRUE(std::all_of(e.header + e.headerLength, e.header + 8, [](uint8_t b) { return b == 0; }));
        // The footer arrays are read as eight bytes as well, like the headers on the line above,
        // so their padding must be zero too.
        EXPECT_TRUE(std::all_of(e.footer + e.footerLength, e.footer + 8, [](uint8_t b) { return b == 0; }));
    }
    EXPECT_EQ(next, kSignatureCount);
}

TEST(SignatureTable, MatchesTheChecksumOfItsValues)
{
    // SHA-256 over every entry in index order: name and description each with their NUL, the
    // header length and its eight bytes, the header offset (16-bit little-endian), the footer
    // length and its eight bytes, and the size (64-bit little-endian). Computed once from the
    // type list, not from the table, so a value changed in both the table and the list shows here.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Adds the low byte first, one byte at a time. For example, maxSize 21,000,000 (0x01406F40)
    // over 8 bytes adds 40 6F 40 01 00 00 00 00, and headerOffset 257 over 2 bytes adds 01 01.
    const auto addLittleEndian = [&](uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const char byte = static_cast<char>((value >> (8 * i)) & 0xFF);
            hash.addData(QByteArrayView(&byte, 1));
        }
    };
    const SignatureTable table;
    for (const SignatureEntry& e : table.entries()) {
        // The +1 includes the NUL, so "jpeg" adds 5 bytes. The terminator keeps "ab" then "" apart
        // from "a" then "b", which would otherwise hash the same.
        hash.addData(QByteArrayView(e.name, qsizetype(std::strlen(e.name) + 1)));
        hash.addData(QByteArrayView(e.description, qsizetype(std::strlen(e.description) + 1)));
        addLittleEndian(e.headerLength, 1);
        // All eight bytes are hashed, padding included, so the zero padding required by the
        // previous test is covered too.
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(e.header), 8));
        addLittleEndian(e.headerOffset, 2);
        addLittleEndian(e.footerLength, 1);
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(e.footer), 8));
        addLittleEndian(e.maxSize, 8);
    }
    // toHex gives the lowercase hex of the 32-byte digest. Changing any field of any entry, or the
    // order of the entries, changes it.
    EXPECT_EQ(hash.result().toHex(), "b48e9b4ce4c759d0f19871a76ab26e4faa6705d0d6a0ce5b22f4a1abd5c41ebb");
}

// Reads the flags through the scanner's interface: IsEnabled returns 1 or 0, and setEnabledSet
// replaces the whole set instead of adding to it.
TEST(SignatureTable, FlagsStartEnabledAndChangeAsOneSet)
{
    CSignatureScanner scanner;
    EXPECT_EQ(scanner.IsEnabled(0), 1);
    EnabledSet only;
    only.set(6);
    scanner.table().setEnabledSet(only);
    // Enabling only entry 6 has turned entry 0 off, so the new set replaced the default one.
    EXPECT_EQ(scanner.IsEnabled(0), 0);
    EXPECT_EQ(scanner.IsEnabled(6), 1);
    // The same local set is extended and passed again; the table now holds exactly {0, 6}, hence
    // the count of 2.
    only.set(0);
    scanner.table().setEnabledSet(only);
    EXPECT_EQ(scanner.table().enabledSet().count(), 2u);
    // BuildSignatureTable brings every one of the 200 flags back on, whatever set was in force.
    scanner.BuildSignatureTable();
    EXPECT_EQ(scanner.table().enabledSet().count(), 200u);
    char name[15];
    // GetName copies the entry's name into the caller's 15-byte buffer.
    scanner.GetName(192, name);
    EXPECT_STREQ(name, "xls");
}

// When one header begins another, the lower index wins. Doc (10) is a prefix of xls (192) and tiff
// (20) a prefix of nef (116), so the longer entry is reached only once the shorter one is
// disabled.
TEST(MatchHeader, FirstEnabledEntryWinsInTableOrder)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t at;
        std::vector<uint32_t> disabled;
        int64_t expected;
    };
    // The tar case plants entry 34's six bytes at 257. Entry 33 starts the same way but differs
    // from the sixth byte on, so only 34 matches.
    const Case cases[] = {
        {"doc before xls", {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}, 0, {}, 10},
        {"xls while doc is off", {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}, 0, {10}, 192},
        {"tiff before nef", {0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08}, 0, {}, 20},
        {"nef while tiff is off", {0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08}, 0, {20}, 116},
        {"tar compares from byte 257", {0x75, 0x73, 0x74, 0x61, 0x72, 0x00}, 257, {}, 34},
        {"a disabled entry never matches", {0x25, 0x50, 0x44, 0x46}, 0, {1}, -1},
        {"zeros match nothing", {0, 0, 0, 0}, 0, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SignatureTable table;
        EnabledSet enabled = table.enabledSet();
        for (uint32_t i : c.disabled)
            enabled.reset(i);
        // The dispatch gets its own enabled set, and that set, not the table's, decides which
        // entries can match.
        const HeaderDispatch dispatch(table, enabled);
        Image unit(512);
        unit.put(c.at, c.bytes);
        // MatchHeader takes a pointer to the unit's bytes. A 512-byte unit holds every header,
        // since the largest reach is 257 plus 8.
        EXPECT_EQ(dispatch.MatchHeader(unit.bytes.data()), c.expected);
        // A unit of zeros must match no entry under any of these enabled sets.
        EXPECT_EQ(dispatch.MatchHeader(Image(512).bytes.data()), -1);
    }
}

// Entry 120 sits at offset 132 and entry 0 at 0, so both headers stand in one unit. Index 0 wins,
// and the footer at bytes 400 and 401 then sizes the jpeg at 402.
TEST(MatchHeader, JpegBeatsRw2AtItsOwnOffsetAndUnreadUnitsMatchNothing)
{
    const SignatureTable table;
    Image image(512);
    image.put(0, table.entry(0));
    image.put(0, table.entry(120));
    image.put(400, table.entry(0), true);
    EXPECT_EQ(HeaderDispatch(table, table.enabledSet()).MatchHeader(image.bytes.data()), 0);

    // The area runs one unit past the end of the image: that unit is never read, so never a hit.
    QTemporaryDir dir;
    // An empty used set makes every unit free, and the first unit defaults to 0.
    UsedUnitsMap allFree({});
    ScanControl control;
    // The area is two units over a 512-byte image, so unit 1 has no bytes read and yields neither
    // a header nor a footer.
    const SweepResult swept = SweepVolume(openUnits(image.write(dir), 0, 1, 2), allFree, table, control);
    // describe ends each hit with a space, hence the trailing one.
    EXPECT_EQ(describe(swept.hits), "0:jpeg:402 ");
}

// Every entry's header, at its own offset in a unit of other bytes, is found: the first enabled
// entry in table order whose header stands there, and the entry itself when it alone is enabled.
TEST(MatchHeader, EveryEntryIsFoundAtItsOffset)
{
    const SignatureTable table;
    // Recomputes the expected winner by direct memcmp in table order, with no use of
    // HeaderDispatch. The offsets stay inside the 512-byte unit.
    const auto firstMatch = [&](const Image& unit, const EnabledSet& enabled) {
        for (uint32_t i = 0; i < kSignatureCount; ++i) {
            const SignatureEntry& e = table.entry(i);
            if (enabled.test(i) && std::memcmp(unit.bytes.data() + e.headerOffset, e.header, e.headerLength) == 0)
                return int(i);
        }
        return -1;
    };
    const HeaderDispatch all(table, table.enabledSet());
    // Three backgrounds, so each header meets fill bytes both equal and unequal to its own. Where
    // the fill completes another, earlier header, that entry is the right answer, which is why the
    // expectation is firstMatch and not i.
    for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xA5}, uint8_t{0xFF}}) {
        for (uint32_t i = 0; i < kSignatureCount; ++i) {
            SCOPED_TRACE(std::to_string(i) + " in bytes " + std::to_string(fill));
            Image unit(512, fill);
            unit.put(0, table.entry(i));
            EXPECT_EQ(all.MatchHeader(unit.bytes.data()), firstMatch(unit, table.enabledSet()));
            EnabledSet alone;
            alone.set(i);
            // With only entry i enabled, the dispatch must return i itself. This proves every
            // entry can be reached however many others share its leading bytes.
            EXPECT_EQ(HeaderDispatch(table, alone).MatchHeader(unit.bytes.data()), int(i));
        }
    }
}
