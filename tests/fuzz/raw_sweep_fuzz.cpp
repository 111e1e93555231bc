// Fuzz target for the RAW scan: the input is the scanned area, swept with every file type enabled
// over the free-space map the drive tree would pick for it as a whole-disk volume (NTFS, FAT or
// none). Hits must come in ascending order, end by the end of the input (the last unit may be
// partial), and read back through the session.
#include "tests/fuzz/FuzzImage.h"
#include "disk/partitions/BootSectorFileSystem.h"
#include "signature/raw/RawScanJob.h"


namespace {

int32_t fsCodeOf(const uint8_t* data, size_t size)
{
    return bootSectorFileSystem(platform::ByteReader(data, std::min<size_t>(size, 512)), size).value_or(fs_code::Unknown);
}

void checkHits(const RawScanSession& session, uint64_t deviceBytes)
{
    const auto& hits = session.hits();
    for (size_t i = 0; i < hits.size(); ++i) {
        const RawHit& hit = hits[i];
        if (i > 0 && hits[i - 1].startUnit >= hit.startUnit)
            __builtin_trap();
        if (hit.startUnit * 512 >= deviceBytes || hit.size > deviceBytes - hit.startUnit * 512)
            __builtin_trap();
        auto bytes = session.ReadHit(i, 4096);
        if (!bytes || uint64_t(bytes->size()) != std::min<uint64_t>(hit.size, 4096))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::FuzzImage image("raw_sweep_fuzz");
    static const SignatureTable table; // every type enabled
    if (size == 0 || !image.store(data, size))
        return 0;
    RawScanRequest request;
    request.entryText = QStringLiteral("RAW");
    request.record = fuzz::wholeVolume(image, size, fsCodeOf(data, size));
    ScanControl control;
    RawScanOutcome outcome = RunRawScan(request, table, control);
    if (outcome.session)
        checkHits(*outcome.session, size);
    return 0;
}
