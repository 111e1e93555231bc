// The deleted-file walk on hand-made volumes: which entries become nodes and with what fields,
// which folders stay, and that damaged chains, loops, deep trees, failed reads and shutdown all
// end the walk cleanly.
#include "disk/fat/FatDirEntry.h"
#include "disk/fat/FatReader.h"
#include "tests/disk/fat/FatTestVolume.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <filesystem>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends slots one after another from a folder's first byte.
struct DirWriter {
    // Image the slots are written into, through its write().
    FatTestVolume& volume;
    // Absolute byte offset on the image where the next slot goes, so a writer placed at a folder's
    // first byte fills that folder slot by slot.
    uint64_t offset;
    // Writes a whole byte run at the current offset and moves past it, so a long-name run of
    // several slots goes in with one call; returning itself lets a folder's slots be chained in
    // order.
    DirWriter& add(const Bytes& slotBytes)
    {
        volume.write(offset, slotBytes);
        offset += slotBytes.size();
        return *this;
    }
};

// First name byte that marks a FAT entry as deleted; the walk is expected to turn only entries
// carrying it into file nodes, except inside a deleted folder.
const uint8_t kDeleted = 0xE5;
// `rest` is the ten name bytes after the first, so "HART   PNG" becomes an 11-byte 8.3 name whose
// first letter is replaced by the marker, as deletion leaves it.
std::string deletedName(const std::string& rest) { return std::string(1, char(kDeleted)) + rest; }

// "treePath|size|id|sourcePath" of every file below `root`, depth first, plus "treePath/" per folder.
QStringList listing(const FileNode& node)
{
    // Each folder adds its own line before its children's lines, giving the depth-first order the
    // expectations are written in.
    QStringList out;
    for (const FileNode* child : node.children) {
        if (child->isFolder) {
            out << child->treePath() + "/";
            out << listing(*child);
        } else {
            // Tree path, size, id and source path joined by '|'; folders carry none of these, so
            // they get only the trailing '/'.
            out << QStringLiteral("%1|%2|%3|%4").arg(child->treePath()).arg(child->size).arg(child->id).arg(child->sourcePath());
        }
    }
    return out;
}

// Opens the image, walks it from the root into `root`, and hands back the volume so tests can read
// its counters and flags; a failed walk only fails the expectation, the test goes on.
FatVolume scan(FatTestVolume& v, FileNode& root, const ScanControl* control = nullptr)
{
    FatVolume volume = v.open();
    auto result = FatScanVolume(volume, root, control);
    EXPECT_TRUE(result.has_value());
    return volume;
}

// Live entries give no node, live folders stay only when something deleted lies below them, and
// deleted folders are read only when their cluster still looks like a folder.
TEST(FatWalk, FindsDeletedEntriesWithTheirNamesAndFields)
{
    FatTestVolume v = FatTestVolume::fat12();
    DirWriter root{v, v.rootOffset()};
    // Root order: a live long-named file, a deleted file with attributes 0x21 and a date/time, a
    // deleted long-name run with its short entry, live DOCS (3) and EMPTY (4), deleted folders at
    // 5 and 6, and a last deleted file.
    root.add(FatTestVolume::longNameSlots("Live file.txt")).add(FatTestVolume::slot("LIVEFI~1TXT", 0x20, 20, 5))
        .add(FatTestVolume::slot(deletedName("HART   PNG"), 0x21, 21, 700, 0x304E, 0x6668))
        .add(FatTestVolume::longNameSlots(QString::fromUtf8("Müller long name.txt"), kDeleted))
        .add(FatTestVolume::slot(deletedName("LLERL~1TXT"), 0x20, 22, 1500))
        .add(FatTestVolume::slot("DOCS       ", 0x10, 3))
        .add(FatTestVolume::slot("EMPTY      ", 0x10, 4))
        .add(FatTestVolume::slot(deletedName("LD        "), 0x10, 5))
        .add(FatTestVolume::slot(deletedName("EUSED     "), 0x10, 6))
        .add(FatTestVolume::slot(deletedName("FTER   TXT"), 0x20, 23, 9));
    // Clusters 5 and 7 belong to the deleted folders and are free; 6 went to a file since.
    for (uint32_t c : {3u, 4u, 6u})
        v.setFat(c, 0xFFF);
    // A live folder with a deleted file after a live one with a long name: the 8.3 name is used.
    DirWriter{v, v.clusterOffset(3)}.add(FatTestVolume::dotSlots(3, 0))
        .add(FatTestVolume::longNameSlots("Live Before.txt")).add(FatTestVolume::slot("LIVEBE~1TXT", 0x20, 30, 1))
        .add(FatTestVolume::slot(deletedName("1      CSV"), 0x20, 31, 400));
    // A live folder with only live files: left out of the result.
    DirWriter{v, v.clusterOffset(4)}.add(FatTestVolume::dotSlots(4, 0)).add(FatTestVolume::slot("KEPT    BIN", 0x20, 32, 9));
    // A deleted folder: its live-looking entries count as deleted, its own dots are passed over.
    DirWriter{v, v.clusterOffset(5)}.add(FatTestVolume::dotSlots(5, 0))
        .add(FatTestVolume::slot("INNER   TXT", 0x20, 40, 50))
        .add(FatTestVolume::slot("SUB        ", 0x10, 7));
    // SUB's cluster 7 has no table entry set and its ".." points at 5; it is still read because it
    // opens with its dot entries, and DEEP.DAT counts as deleted inside a deleted tree.
    DirWriter{v, v.clusterOffset(7)}.add(FatTestVolume::dotSlots(7, 5)).add(FatTestVolume::slot("DEEP    DAT", 0x20, 41, 2500));
    // A deleted folder whose cluster now holds file data: nothing, and no empty folder node.
    v.write(v.clusterOffset(6), Bytes(512, 'x'));

    // The root node's name prefixes every tree path, while source paths start from "?" and leave
    // it out, as the expectations show.
    FileNode root0(QStringLiteral("R"));
    FatVolume volume = scan(v, root0);

    // Nodes follow slot order in each folder, so the deleted folder lands between the files of the
    // root.
    const QStringList expected = {
        QString::fromUtf8("R\\åHART.PNG|700|21|?"),
        QString::fromUtf8("R\\Müller long name.txt|1500|22|?"),
        "R\\DOCS/",
        QString::fromUtf8("R\\DOCS\\å1.CSV|400|31|?\\DOCS"),
        QString::fromUtf8("R\\σLD/"),
        QString::fromUtf8("R\\σLD\\INNER.TXT|50|40|?\\σLD"),
        QString::fromUtf8("R\\σLD\\SUB/"),
        QString::fromUtf8("R\\σLD\\SUB\\DEEP.DAT|2500|41|?\\σLD\\SUB"),
        QString::fromUtf8("R\\åFTER.TXT|9|23|?"),
    };
    EXPECT_EQ(listing(root0), expected);
    // Six files: HART, the long name, 1.CSV, INNER, DEEP and FTER; folder nodes are not counted.
    EXPECT_EQ(volume.deletedCount, 6u);

    // First child is the HART entry; the one date/time pair given to slot() is expected as both
    // created and modified times.
    const FileNode* chart = root0.children.at(0);
    EXPECT_EQ(chart->attributes(), 0x21u);
    EXPECT_EQ(chart->created(), fatDateTimeToFileTime(0x304E, 0x6668));
    EXPECT_EQ(chart->modified(), fatDateTimeToFileTime(0x304E, 0x6668));
    EXPECT_EQ(chart->isFolder, 0);
    // Third child is DOCS; folder nodes get zero size and id and no source path.
    const FileNode* docs = root0.children.at(2);
    EXPECT_EQ(docs->size, 0u);
    EXPECT_EQ(docs->id, 0u);
    EXPECT_TRUE(docs->sourcePath().isEmpty());
}

// The entry count covers every slot read up to and including the zeroed end slot, and the walk
// reads nothing past it.
TEST(FatWalk, CountsEverySlotUpToTheEndMarker)
{
    FatTestVolume v = FatTestVolume::fat12();
    DirWriter{v, v.rootOffset()}.add(FatTestVolume::slot("A       TXT", 0x20, 9, 1))
        .add(FatTestVolume::slot(deletedName("       TXT"), 0x20, 10, 1));
    // Skips slot 2, which stays zero and acts as the end marker, and puts a deleted entry in slot
    // 3 behind it.
    v.write(v.rootOffset() + 3 * 32, FatTestVolume::slot(deletedName("FTEREND TXT"), 0x20, 11, 1));
    FileNode root;
    FatVolume volume = scan(v, root);
    // Slots 0 and 1 plus the zero slot 2 make three.
    EXPECT_EQ(volume.entryCount, 3u) << "two entries and the end marker";
    // Only slot 1's deleted entry counts; slot 3's is never reached.
    EXPECT_EQ(volume.deletedCount, 1u) << "nothing after the end marker is read";
}

// One volume with a folder DIR at cluster 3 holding a deleted file; each case damages one thing.
struct Damage {
    // Label shown through SCOPED_TRACE when a case fails.
    const char* what;
    // Damage applied after baseLayout on a fresh volume.
    void (*apply)(FatTestVolume&);
    // Full listing expected once the damage is in place.
    QStringList expected;
};

// Root holds DIR (cluster 3) then a deleted file; DIR holds its dots, a deleted file, and live
// entries up to the end of the cluster.
void baseLayout(FatTestVolume& v)
{
    DirWriter{v, v.rootOffset()}.add(FatTestVolume::slot("DIR        ", 0x10, 3))
        .add(FatTestVolume::slot(deletedName("OOT    TXT"), 0x20, 50, 1));
    // Cluster 3 ends its chain here; the cases overwrite this entry to send the walk elsewhere.
    v.setFat(3, 0xFFF);
    DirWriter dir{v, v.clusterOffset(3)};
    dir.add(FatTestVolume::dotSlots(3, 0)).add(FatTestVolume::slot(deletedName("N      TXT"), 0x20, 51, 2));
    // Live entries fill the cluster, so the folder goes on into whatever the chain says is next.
    while (dir.offset < v.clusterOffset(4))
        dir.add(FatTestVolume::slot("LIVE    TXT", 0x20, 60, 1));
}

// Damage in a chain or a child folder ends only that folder; damage in a folder entry itself ends
// the folder holding it, so the root's deleted file after DIR is lost too, giving an empty
// listing.
TEST(FatWalk, DamageEndsOnlyTheStructureItIsIn)
{
    const QString rootFile = QString::fromUtf8("\\åOOT.TXT|1|50|?");
    const QString inFile = QString::fromUtf8("\\DIR\\åN.TXT|2|51|?\\DIR");
    const Damage cases[] = {
        {"undamaged", [](FatTestVolume&) {}, {"\\DIR/", inFile, rootFile}},
        {"chain loops onto itself", [](FatTestVolume& v) { v.setFat(3, 3); }, {"\\DIR/", inFile, rootFile}},
        {"two-cluster loop",
         [](FatTestVolume& v) {
             // 3 points to 4 and 4 back to 3: cluster 4 is read once, its deleted entry found, and
             // the repeat of 3 ends the folder.
             v.setFat(3, 4);
             v.setFat(4, 3);
             v.write(v.clusterOffset(4), FatTestVolume::slot(deletedName("ECOND  TXT"), 0x20, 52, 3));
         },
         {"\\DIR/", inFile, QString::fromUtf8("\\DIR\\åECOND.TXT|3|52|?\\DIR"), rootFile}},
        {"chain points beyond the volume", [](FatTestVolume& v) { v.setFat(3, 0xF00); }, {"\\DIR/", inFile, rootFile}},
        {"folder entry points back at its parent",
         [](FatTestVolume& v) { v.write(v.clusterOffset(3) + 96, FatTestVolume::slot("BACK       ", 0x10, 3)); },
         {"\\DIR/", inFile, rootFile}},
        {"folder beyond the last cluster",
         [](FatTestVolume& v) { v.write(v.rootOffset(), FatTestVolume::slot("DIR        ", 0x10, 4000)); }, {rootFile}},
        {"high cluster word on FAT12 ends the folder holding it",
         [](FatTestVolume& v) { v.write(v.rootOffset(), FatTestVolume::slot("DIR        ", 0x10, 0x10003)); }, {}},
        {"live folder with a size ends the folder holding it",
         [](FatTestVolume& v) { v.write(v.rootOffset(), FatTestVolume::slot("DIR        ", 0x10, 3, 512)); }, {}},
        {"folder at cluster 0 ends the folder holding it",
         [](FatTestVolume& v) { v.write(v.rootOffset(), FatTestVolume::slot("DIR        ", 0x10, 0)); }, {}},
    };
    // Each case builds its own volume, so no damage leaks into the next.
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        FatTestVolume v = FatTestVolume::fat12();
        baseLayout(v);
        c.apply(v);
        FileNode root;
        scan(v, root);
        EXPECT_EQ(listing(root), c.expected);
    }
}

// A deleted folder's chain is free in the table, so only its first cluster can be trusted.
TEST(FatWalk, DeletedFolderIsReadForItsFirstClusterOnly)
{
    FatTestVolume v = FatTestVolume::fat12();
    DirWriter{v, v.rootOffset()}.add(FatTestVolume::slot(deletedName("IR        "), 0x10, 3));
    // Its chain is freed: cluster 3's entry is 0, so cluster 4 is never reached.
    DirWriter{v, v.clusterOffset(3)}.add(FatTestVolume::dotSlots(3, 0)).add(FatTestVolume::slot("A       TXT", 0x20, 9, 1));
    // Cluster 4 directly follows 3 but no table entry links them, so B.TXT must not appear.
    v.write(v.clusterOffset(4), FatTestVolume::slot("B       TXT", 0x20, 10, 1));
    FileNode root;
    scan(v, root);
    // A.TXT is listed although it looks live, because the folder holding it is deleted.
    EXPECT_EQ(listing(root), QStringList({QString::fromUtf8("\\σIR/"), QString::fromUtf8("\\σIR\\A.TXT|1|9|?\\σIR")}));
}

// The clusters of a deleted folder may have been given to other data since: they are read as the
// folder only when they still open with its "." and ".." entries. A live folder is read as it is.
TEST(FatWalk, DeletedFolderIsReadOnlyWhenItStillOpensWithDotEntries)
{
    using Slots = std::vector<Bytes>;
    // "." points at cluster 3, the folder's own cluster, and ".." at 0, the root.
    const Bytes dot = FatTestVolume::slot(".          ", 0x10, 3);
    const Bytes dotDot = FatTestVolume::slot("..         ", 0x10, 0);
    const Bytes file = FatTestVolume::slot(deletedName("OGUS   TXT"), 0x20, 9, 1);
    const QString deletedFolder = QString::fromUtf8("\\σLD/");
    const QString inDeletedFolder = QString::fromUtf8("\\σLD\\åOGUS.TXT|1|9|?\\σLD");
    // `deleted` picks both the entry's name and whether cluster 3's table entry is free or ends a
    // chain.
    struct Case {
        const char* what;
        bool deleted;
        Slots opening; // the cluster's first slots, before the deleted file
        QStringList expected;
    };
    // Only a "." slot followed directly by ".." at the cluster's start admits a deleted folder;
    // any other opening yields no nodes at all.
    const Case cases[] = {
        {"deleted, opening with . and ..", true, {dot, dotDot}, {deletedFolder, inDeletedFolder}},
        {"deleted, a file where . should be", true, {}, {}},
        {"deleted, .. before .", true, {dotDot, dot}, {}},
        {"deleted, . without ..", true, {dot}, {}},
        {"deleted, . and .. after another entry", true, {file, dot, dotDot}, {}},
        {"live, without . and ..", false, {}, {"\\LD/", QString::fromUtf8("\\LD\\åOGUS.TXT|1|9|?\\LD")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FatTestVolume v = FatTestVolume::fat12();
        DirWriter{v, v.rootOffset()}.add(FatTestVolume::slot(c.deleted ? deletedName("LD        ") : "LD         ", 0x10, 3));
        // A deleted folder's cluster is free; a live one's ends its chain.
        v.setFat(3, c.deleted ? 0 : 0xFFF);
        DirWriter folder{v, v.clusterOffset(3)};
        for (const Bytes& slot : c.opening)
            folder.add(slot);
        folder.add(file);
        FileNode root;
        scan(v, root);
        EXPECT_EQ(listing(root), c.expected);
    }
}

// Moving or renaming a folder leaves its old entry behind, marked deleted, with the same first
// cluster as the new one. Each case lays out the folder at cluster 3 (a live and a deleted file)
// and the entries that name it.
struct FolderShape {
    const char* what;
    // Lays out the root and the folders; folderAtCluster3 always supplies cluster 3 itself.
    void (*entries)(FatTestVolume&);
    // When set, the walk runs with a table whose every read fails.
    bool tableUnreadable;
    QStringList expected;
};

// `parent` is the cluster written into "..", 0 meaning the root; the folder holds live LIVE.TXT (5
// bytes) and a deleted file of 7 bytes.
void folderAtCluster3(FatTestVolume& v, uint32_t parent)
{
    v.setFat(3, 0xFFF);
    DirWriter{v, v.clusterOffset(3)}.add(FatTestVolume::dotSlots(3, parent))
        .add(FatTestVolume::slot("LIVE    TXT", 0x20, 30, 5))
        .add(FatTestVolume::slot(deletedName("NE     TXT"), 0x20, 31, 7));
}

// A live folder DEST at cluster 4 holding the entry `inside`.
void destAtCluster4(FatTestVolume& v, const Bytes& inside)
{
    // Ends DEST's chain at its single cluster.
    v.setFat(4, 0xFFF);
    DirWriter{v, v.clusterOffset(4)}.add(FatTestVolume::dotSlots(4, 0)).add(inside);
}

// Old name of the folder, marked deleted, still pointing at cluster 3.
const Bytes kOldEntry = FatTestVolume::slot(deletedName("LD        "), 0x10, 3);
// Live entry pointing at the same cluster 3.
const Bytes kNewEntry = FatTestVolume::slot("NEW        ", 0x10, 3);

// While a live entry names the in-use cluster 3, the deleted old entry adds nothing whichever is
// met first; only a free cluster or an unreadable table lets the old entry be walked as a deleted
// folder, listing LIVE.TXT as well.
TEST(FatWalk, MovedOrRenamedFolderIsWalkedAsLiveFromItsLiveEntry)
{
    const QString renamed = QString::fromUtf8("\\NEW\\åNE.TXT|7|31|?\\NEW");
    const QString moved = QString::fromUtf8("\\DEST\\NEW\\åNE.TXT|7|31|?\\DEST\\NEW");
    const QStringList deletedOld = {QString::fromUtf8("\\σLD/"), QString::fromUtf8("\\σLD\\LIVE.TXT|5|30|?\\σLD"),
                                    QString::fromUtf8("\\σLD\\åNE.TXT|7|31|?\\σLD")};
    const FolderShape cases[] = {
        {"renamed, the old entry first",
         [](FatTestVolume& v) {
             DirWriter{v, v.rootOffset()}.add(kOldEntry).add(kNewEntry);
             folderAtCluster3(v, 0);
         },
         false, {"\\NEW/", renamed}},
        {"renamed, the new entry first",
         [](FatTestVolume& v) {
             DirWriter{v, v.rootOffset()}.add(kNewEntry).add(kOldEntry);
             folderAtCluster3(v, 0);
         },
         false, {"\\NEW/", renamed}},
        {"moved, the old entry met before the new parent",
         [](FatTestVolume& v) {
             DirWriter{v, v.rootOffset()}.add(kOldEntry).add(FatTestVolume::slot("DEST       ", 0x10, 4));
             destAtCluster4(v, kNewEntry);
             folderAtCluster3(v, 4);
         },
         false, {"\\DEST/", "\\DEST\\NEW/", moved}},
        {"moved, the new parent met first",
         [](FatTestVolume& v) {
             DirWriter{v, v.rootOffset()}.add(FatTestVolume::slot("DEST       ", 0x10, 4)).add(kOldEntry);
             destAtCluster4(v, kNewEntry);
             folderAtCluster3(v, 4);
         },
         false, {"\\DEST/", "\\DEST\\NEW/", moved}},
        {"moved out of a folder deleted since, whose other folder was deleted with it",
         [](FatTestVolume& v) {
             // ONE is deleted and holds the old entry and a deleted UB; ONE and UB are still
             // listed, but no σLD appears under ONE.
             DirWriter{v, v.rootOffset()}.add(FatTestVolume::slot(deletedName("ONE       "), 0x10, 5))
                 .add(FatTestVolume::slot("DEST       ", 0x10, 4));
             DirWriter{v, v.clusterOffset(5)}.add(FatTestVolume::dotSlots(5, 0)).add(kOldEntry)
                 .add(FatTestVolume::slot(deletedName("UB        "), 0x10, 6));
             DirWriter{v, v.clusterOffset(6)}.add(FatTestVolume::dotSlots(6, 5))
                 .add(FatTestVolume::slot(deletedName("N      TXT"), 0x20, 32, 9));
             destAtCluster4(v, kNewEntry);
             folderAtCluster3(v, 4);
         },
         false,
         {QString::fromUtf8("\\σONE/"), QString::fromUtf8("\\σONE\\σUB/"),
          QString::fromUtf8("\\σONE\\σUB\\åN.TXT|9|32|?\\σONE\\σUB"), "\\DEST/", "\\DEST\\NEW/", moved}},
        {"deleted, its cluster free",
         [](FatTestVolume& v) {
             DirWriter{v, v.rootOffset()}.add(kOldEntry);
             folderAtCluster3(v, 0);
             // Frees cluster 3 after it was marked in use, and no live entry names it.
             v.setFat(3, 0);
         },
         false, deletedOld},
        {"deleted, the table cannot be read",
         [](FatTestVolume& v) {
             DirWriter{v, v.rootOffset()}.add(kOldEntry);
             folderAtCluster3(v, 0);
         },
         true, deletedOld},
    };
    for (const FolderShape& c : cases) {
        SCOPED_TRACE(c.what);
        FatTestVolume v = FatTestVolume::fat12();
        c.entries(v);
        FileNode root;
        if (c.tableUnreadable) {
            // The table's sectors fail to read: a range that refuses every read stands for them.
            FatVolume volume = v.open();
            // Replaces the table after the volume is opened, then walks from the root directly
            // with "?" as the source-path root, matching the "?" prefix of the expectations.
            volume.table = FatTable(platform::DeviceRange(volume.device, 0, 0), 0, 512, 12, volume.geometry.clusterCount);
            FatScanDirectory(volume, 0, false, root, QStringLiteral("?"), nullptr);
        } else {
            scan(v, root);
        }
        EXPECT_EQ(listing(root), c.expected);
    }
}

// Once a read fails, what came before stays and the scan still reports success.
TEST(FatWalk, FailedReadEndsTheFolderAfterWhatArrived)
{
    FatTestVolume v = FatTestVolume::fat12();
    DirWriter{v, v.rootOffset()}.add(FatTestVolume::slot("DIR        ", 0x10, 60));
    v.setFat(60, 62);
    v.setFat(62, 0xFFF);
    DirWriter{v, v.clusterOffset(60)}.add(FatTestVolume::dotSlots(60, 0)).add(FatTestVolume::slot(deletedName("IRST   TXT"), 0x20, 9, 1));
    // Opened while the image is whole, so the volume's geometry still holds cluster 62.
    FatVolume volume = v.open();
    // The image ends before cluster 62: its read fails and must not be used as data.
    std::filesystem::resize_file(v.path, v.clusterOffset(62));
    FileNode root;
    ASSERT_TRUE(FatScanVolume(volume, root, nullptr));
    EXPECT_EQ(listing(root), QStringList({"\\DIR/", QString::fromUtf8("\\DIR\\åIRST.TXT|1|9|?\\DIR")}));
}

// FAT32 reads the root from the root-cluster field, uses the high cluster word, and follows chains
// across clusters.
TEST(FatWalk, Fat32FollowsMultiClusterFoldersFromTheRootField)
{
    FatTestVolume v = FatTestVolume::fat32(/*rootCluster=*/5);
    DirWriter{v, v.rootOffset()}.add(FatTestVolume::slot("DIR        ", 0x10, 0x10010));
    v.setFat(0x10010, 20);
    v.setFat(20, 0x10030);
    v.setFat(0x10030, 0x0FFFFFFF);
    DirWriter first{v, v.clusterOffset(0x10010)};
    // Two dot slots plus twelve live ones fill 448 of the cluster's 512 bytes.
    first.add(FatTestVolume::dotSlots(0x10010, 0));
    for (int i = 0; i < 12; ++i)
        first.add(FatTestVolume::slot("LIVE" + std::to_string(10 + i) + "  TXT", 0x20, 100, 1));
    // A long name whose last slot ends one cluster and whose short entry opens the next.
    first.add(FatTestVolume::longNameSlots("Spanning name.txt", kDeleted));
    ASSERT_EQ(first.offset, v.clusterOffset(0x10010) + 512);
    DirWriter second{v, v.clusterOffset(20)};
    // Short entry at the start of cluster 20; its id, 131073, is its first cluster 0x20001
    // including the high word.
    second.add(FatTestVolume::slot(deletedName("PANNI~1TXT"), 0x20, 0x20001, 7));
    while (second.offset < v.clusterOffset(21))
        second.add(FatTestVolume::slot("LIVE    TXT", 0x20, 100, 1));
    DirWriter{v, v.clusterOffset(0x10030)}.add(FatTestVolume::slot(deletedName("AST    TXT"), 0x20, 0x20002, 8));

    FileNode root;
    FatVolume volume = scan(v, root);
    EXPECT_EQ(volume.rootCluster, 5u);
    EXPECT_EQ(listing(root), QStringList({"\\DIR/", "\\DIR\\Spanning name.txt|7|131073|?\\DIR",
                                          QString::fromUtf8("\\DIR\\åAST.TXT|8|131074|?\\DIR")}));
}

// Folders are nested 300 deep; the walk stops entering them past a limit between depths 100 and
// 299.
TEST(FatWalk, NestingDeeperThanTheLimitIsNotEntered)
{
    FatTestVolume v = FatTestVolume::fat32();
    // A chain of folders, one per cluster from 10 on, with a deleted file at depths 100 and 300.
    auto folderAt = [&](int depth) { return uint32_t(10 + depth); };
    DirWriter{v, v.rootOffset()}.add(FatTestVolume::slot("D0         ", 0x10, folderAt(0)));
    for (int depth = 0; depth < 300; ++depth) {
        const uint32_t c = folderAt(depth);
        v.setFat(c, 0x0FFFFFFF);
        DirWriter dir{v, v.clusterOffset(c)};
        dir.add(FatTestVolume::dotSlots(c, depth == 0 ? 0 : folderAt(depth - 1)));
        // Each file's size is its depth, so the size found at the bottom shows which file was
        // reached.
        if (depth == 100 || depth == 299)
            dir.add(FatTestVolume::slot(deletedName("ILE    TXT"), 0x20, 9, uint32_t(depth)));
        // Appended rather than "D" + std::to_string(...), on which an optimising g++ 12 warns -Wrestrict.
        std::string name = "D";
        name += std::to_string(depth + 1);
        // Child folder one cluster up, whose ".." points back here.
        dir.add(FatTestVolume::slot(name, 0x10, folderAt(depth + 1)));
    }
    FileNode root;
    FatVolume volume = scan(v, root);
    // The file at depth 299 lies beyond the limit.
    EXPECT_EQ(volume.deletedCount, 1u) << "the file at depth 100 only";
    const FileNode* node = &root;
    int depth = 0;
    // Follows the last child down; D100's last child is its file, since D101 keeps nothing deleted
    // below it and is left out.
    while (!node->children.empty()) {
        node = node->children.back();
        ++depth;
    }
    EXPECT_EQ(node->size, 100u);
    // D0 to D100 are 101 folder nodes, plus the file, make 102 steps.
    EXPECT_EQ(depth, 102);
}

// The user's stop flags leave the walk running; the abandon flag stops it before any node is added
// and sets `abandoned`.
TEST(FatWalk, ShutdownEndsTheWalkButTheUsersStopDoesNot)
{
    FatTestVolume v = FatTestVolume::fat12();
    baseLayout(v);

    ScanControl stopped;
    stopped.stop = true;
    stopped.running = false;
    FileNode all;
    FatVolume full = scan(v, all, &stopped);
    EXPECT_FALSE(full.abandoned);
    // The deleted file in DIR and the one in the root.
    EXPECT_EQ(full.deletedCount, 2u) << "the user's stop leaves the FAT walk running";

    ScanControl shutdown;
    shutdown.abandon = true;
    FileNode none;
    FatVolume cut = scan(v, none, &shutdown);
    EXPECT_TRUE(cut.abandoned);
    EXPECT_TRUE(none.children.empty());
}

// Fifteen deleted long-name runs of one 13-character piece each precede one short entry.
TEST(FatWalk, LongNameRunsCannotGrowWithoutBound)
{
    FatTestVolume v = FatTestVolume::fat12();
    DirWriter root{v, v.rootOffset()};
    const QString piece = QStringLiteral("abcdefghijklm");
    for (int i = 0; i < 15; ++i)
        root.add(FatTestVolume::longNameSlots(piece, kDeleted));
    root.add(FatTestVolume::slot(deletedName("HORT   TXT"), 0x20, 9, 1));
    FileNode rootNode;
    scan(v, rootNode);
    ASSERT_EQ(rootNode.children.size(), 1u);
    // The expected name is all 15 pieces, 195 characters, hung on the single short entry.
    EXPECT_EQ(rootNode.children[0]->name(), piece.repeated(15));
}

} // namespace
