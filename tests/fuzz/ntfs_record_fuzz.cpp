// Fuzz target for the NTFS record parser: the first 1024 bytes of the input are a FILE record
// (zero-padded), parsed in every mode against a small scratch volume; the input is also taken
// as a run list and as a boot sector.
#include "disk/ntfs/CMFTRecord.h"
#include "disk/ntfs/NtfsBootSector.h"
#include "disk/ntfs/NtfsFixup.h"
#include "disk/ntfs/NtfsRunList.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// 256 KiB of patterned "volume"; the file is removed at once, the open device keeps it.
platform::DevicePtr scratchVolume()
{
    static platform::DevicePtr device = [] {
        auto path = std::filesystem::temp_directory_path() / ("qorvane-ntfs-fuzz-" + std::to_string(::getpid()));
        {
            std::ofstream out(path, std::ios::binary);
            for (int i = 0; i < 256 * 1024; ++i)
                out.put(char(i * 7));
        }
        auto opened = platform::Device::open(path.string());
        std::filesystem::remove(path);
        return opened ? *opened : platform::DevicePtr();
    }();
    return device;
}

constexpr uint64_t kMaxBytes = 1 << 20;

void parseAllModes(const std::vector<std::byte>& original, uint32_t clusterBytes)
{
    auto sinkBytes = std::make_shared<uint64_t>(0);
    // Bounds a sparse stream of absurd size: the copy stops at the sink's error.
    NtfsDataSink sink = [sinkBytes](std::span<const std::byte> chunk) -> platform::Result<void> {
        *sinkBytes += chunk.size();
        if (*sinkBytes > 4 * kMaxBytes)
            return platform::fail(platform::Error::fromCode(platform::win::DiskFull, "enough"));
        return {};
    };
    for (int mode = 0; mode < 5; ++mode) {
        std::vector<std::byte> record = original;
        CMFTRecord parser;
        parser.SetDriveHandle(scratchVolume());
        if (!parser.SetRecordInfo(4096, 1024, clusterBytes))
            return;
        switch (mode) {
        case 0: (void)parser.ExtractData(record, true, false, 0); break;
        case 1: (void)parser.ExtractData(record, true, true, 0); break;
        case 2: (void)parser.ExtractData(record, false, false, kMaxBytes); break;
        case 3: (void)parser.LoadRunList(record, false, false); break;
        case 4: (void)parser.ExtractDataToFile(record, sink); break;
        }
        if (parser.dataBuffer.size() > kMaxBytes)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    std::vector<std::byte> record(1024);
    std::copy_n(bytes, std::min<size_t>(size, record.size()), record.begin());
    // A byte past the record, when present, picks the cluster size.
    const uint32_t clusterBytes = size > 1024 ? 512u << (data[1024] % 8) : 4096;
    parseAllModes(record, clusterBytes);

    std::vector<std::byte> fixed = record;
    (void)applyNtfsFixup(fixed, 1024);
    (void)decodeNtfsRunList(platform::ByteReader(bytes, size), 0, clusterBytes);
    (void)parseNtfsBootSector(platform::ByteReader(bytes, size));
    return 0;
}
