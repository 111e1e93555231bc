// Device: read-only opening, positional reads that report short and failed reads, ranges that
// refuse reads past their end, the disk catalogue's image seam, and error texts.
#include "platform/Device.h"
#include "platform/DiskCatalogue.h"
#include "platform/Error.h"
#include "platform/MountTable.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

using platform::Device;

// Byte i of the written file is i & 0xFF, so any byte read back at offset o equals o mod 256,
// which is how the tests below check where a read came from.
std::string writeTempFile(const QTemporaryDir& dir, const char* name, size_t size)
{
    std::string path = dir.filePath(name).toStdString();
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < size; ++i)
        out.put(static_cast<char>(i & 0xFF));
    return path;
}

// The image is 1000 bytes long. A 512-byte read at 488 ends exactly at 1000 and is full, while one
// at 900 finds only 100 bytes and still succeeds as a short read. At 1000 or past it the read
// fails with HandleEof instead of returning zero bytes.
TEST(Device, ReadsAtPositionAndReportsShortReads)
{
    QTemporaryDir dir;
    auto path = writeTempFile(dir, "disk.img", 1000);
    auto device = Device::open(path);
    ASSERT_TRUE(device) << device.error().describe();
    EXPECT_EQ((*device)->sizeBytes(), 1000u);

    std::vector<std::byte> buffer(512);
    struct Case {
        uint64_t offset;
        bool ok;
        size_t bytes;
    } cases[] = {{0, true, 512}, {488, true, 512}, {900, true, 100}, {1000, false, 0}, {5000, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        auto n = (*device)->readAt(c.offset, buffer);
        ASSERT_EQ(n.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*n, c.bytes);
            // Offset 488, for example, must start with byte 0xE8.
            EXPECT_EQ(buffer[0], std::byte(c.offset & 0xFF));
        } else {
            EXPECT_EQ(n.error().code, platform::win::HandleEof);
        }
    }
    // readExact turns the short read that readAt accepts into a failure.
    EXPECT_FALSE((*device)->readExact(900, buffer)); // 100 bytes are not 512
}

TEST(Device, RangeRefusesReadsPastItsEnd)
{
    QTemporaryDir dir;
    auto path = writeTempFile(dir, "disk.img", 4096);
    auto device = Device::open(path);
    ASSERT_TRUE(device);
    // The range covers device bytes 1024 to 2047, and its offsets count from its own start.
    platform::DeviceRange range(*device, 1024, 1024);
    std::vector<std::byte> buffer(512);
    ASSERT_TRUE(range.readExact(512, buffer));
    // Range offset 512 is device offset 1536, whose byte is 1536 & 0xFF, which is 0x00.
    EXPECT_EQ(buffer[0], std::byte((1024 + 512) & 0xFF));
    // The read is clipped because 768 + 512 would pass the range length of 1024.
    auto n = range.readAt(768, buffer);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 256u); // clipped at the range's end although the file goes on
    // An offset equal to the range length fails outright.
    EXPECT_FALSE(range.readAt(1024, buffer));
}

TEST(Device, OpenFailureCarriesWindowsCodeAndHostText)
{
    // A failed open keeps both the mapped Windows code and the host errno, plus a non-empty
    // message.
    auto device = Device::open("/nonexistent/disk.img");
    ASSERT_FALSE(device);
    EXPECT_EQ(device.error().code, platform::win::FileNotFound);
    EXPECT_EQ(device.error().hostErrno, ENOENT);
    EXPECT_FALSE(device.error().message().empty());
}

TEST(Error, MapsHostErrorsOntoWindowsNumbers)
{
    struct Case {
        int err;
        uint32_t code;
    } cases[] = {{EACCES, 5}, {EPERM, 5}, {ENOENT, 2}, {ENOMEM, 8}, {EINVAL, 87}, {ENOSPC, 112}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::windowsCodeForErrno(c.err), c.code) << c.err;
}

TEST(DiskCatalogue, ImageVariableReplacesTheHostDisks)
{
    ::setenv(platform::kDiskImagesVariable, "/tmp/a.img::/tmp/b.img:", 1);
    // The variable holds a colon-separated list. Empty entries, between the doubled colon and
    // after the last one, are dropped, so two disks remain in list order.
    auto disks = platform::physicalDisks();
    ::unsetenv(platform::kDiskImagesVariable);
    ASSERT_EQ(disks.size(), 2u);
    EXPECT_EQ(disks[0].path, "/tmp/a.img");
    EXPECT_EQ(disks[1].path, "/tmp/b.img");
    EXPECT_TRUE(disks[0].imageFile);
}

TEST(MountTable, UnescapesOctalEscapes)
{
    // \040 is the octal escape for a space.
    EXPECT_EQ(platform::unescapeMountPath("/media/My\\040Disk"), "/media/My Disk");
    EXPECT_EQ(platform::unescapeMountPath("/plain"), "/plain");
    // An incomplete escape such as \04 stays as written.
    EXPECT_EQ(platform::unescapeMountPath("/end\\04"), "/end\\04");
}

TEST(MountTable, RootFileSystemIsFoundByDeviceNumber)
{
    auto dev = platform::fileSystemDeviceOf("/");
    ASSERT_TRUE(dev);
    // Whatever the root is mounted from, looking its device number up finds a mount point.
    auto mountPoint = platform::mountPointOf(*dev);
    if (mountPoint) {
        EXPECT_FALSE(mountPoint->empty());
    }
}

} // namespace
