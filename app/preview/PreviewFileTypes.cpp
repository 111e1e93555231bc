// The extension tables of the text and picture previews and the two tests over them.
#include "app/preview/PreviewFileTypes.h"

#include <array>
#include <utility>

namespace preview {
namespace {

// Substrings, not suffixes: "scan.djvu" is text through ".dj", "backup.old.zip" through ".old".
constexpr std::array<const char*, 53> kTextExtensions = {
    ".txt", ".cpp", ".ini", ".inf", ".log", ".xml", ".sql", ".text", ".asc", ".ans", ".aps",
    ".asm", ".bat", ".bcc", ".cfg", ".cmd", ".css", ".csv", ".def", ".dep", ".dj", ".dos",
    ".exp", ".htm", ".icl", ".inl", ".iss", ".mak", ".man", ".manifest", ".mc", ".mc6", ".mms",
    ".old", ".rc", ".rc2", ".reg", ".sas", ".sqr", ".st", ".suo", ".svn-base", ".uni", ".user",
    ".utf", ".vcproj", ".vms", ".vpj", ".vspscc", ".vws", ".wat", ".wsp", ".xslt",
};

// Every row is tested and the last match wins, so "a.bmp.png" and "a.png.bmp" are both PNG.
constexpr std::array<std::pair<const char*, int>, 14> kPictureExtensions = {{
    {".bmp", FormatBmp},  {".tif", FormatTiff}, {".tiff", FormatTiff}, {".png", FormatPng},
    {".gif", FormatGif},  {".jpg", FormatJpeg}, {".jpeg", FormatJpeg}, {".tga", FormatTga},
    {".ico", FormatIcon}, {".cur", FormatIcon}, {".wmf", FormatWmf},   {".emf", FormatWmf},
    {".pcx", FormatPcx},  {".wbmp", FormatWbmp},
}};

} // namespace

bool IsTextFile(QString& name)
{
    name = name.toLower();
    bool found = false;
    for (const char* extension : kTextExtensions)
        found = name.contains(QLatin1String(extension)) || found;
    return found;
}

int GetImageType(QString& name)
{
    name = name.toLower();
    int format = FormatNone;
    for (const auto& [extension, number] : kPictureExtensions)
        if (name.contains(QLatin1String(extension)))
            format = number;
    return format;
}

} // namespace preview
