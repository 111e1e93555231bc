// Find and mark over a large result tree: one full walk per name test, and marking everything.
// Run by hand: build/<dir>/bench/find_benchmark [files]
#include "app/find/FindMarkEngine.h"
#include "disk/tree/FileMarks.h"
#include "disk/tree/FileNode.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Puts 300 files in each folder, so 301 files give folder0 with files 0 to 299 and folder1 with
// file 300. Every name has the form "IMG_<n> holiday photo.jpg" and a size of n * 1000 bytes.
std::unique_ptr<FileNode> buildTree(int files)
{
    std::unique_ptr<FileNode> root(makeResultRoot());
    constexpr int kPerFolder = 300;
    FileNode* folder = nullptr;
    for (int i = 0; i < files; ++i) {
        // A folder is opened at i = 0, so `folder` is set before the first AddChild. A count of
        // zero or less leaves the root with no children.
        if (i % kPerFolder == 0) {
            folder = new FileNode(QStringLiteral("folder%1").arg(i / kPerFolder));
            folder->isFolder = 1;
            root->AddChild(folder);
        }
        auto* file = new FileNode(QStringLiteral("IMG_%1 holiday photo.jpg").arg(i));
        file->size = static_cast<uint64_t>(i) * 1000;
        folder->AddChild(file);
    }
    FinishTree(root.get());
    return root;
}

void timeRun(const char* label, FileNode* root, const FindMarkSettings& criteria)
{
    // The engine is built before the timer starts, so the figure covers only the Find call.
    FindMarkEngine engine;
    QElapsedTimer timer;
    timer.start();
    const FindOutcome out = engine.Find(criteria, root, root);
    std::printf("%-40s %8lld ms  %d matches\n", label, static_cast<long long>(timer.elapsed()), out.matchCount);
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for a word that is not a number, which builds an empty tree.
    const int files = argc > 1 ? std::atoi(argv[1]) : 300'000;
    auto root = buildTree(files);
    std::printf("%d files\n", files);
    FindMarkSettings c;
    c.scope = FindMarkSettings::EntireDisk;
    c.filterKind = FindMarkSettings::Wildcards;
    // The names hold neither "beach" nor ".png", so this pattern and the next two have no match.
    c.pattern = QStringLiteral("*beach*.png");
    timeRun("wildcard, no match (full walk)", root.get(), c);
    c.filterKind = FindMarkSettings::Extensions;
    c.pattern = QStringLiteral("png; gif; bmp");
    timeRun("extension list, no match", root.get(), c);
    c.filterKind = FindMarkSettings::RegularExpression;
    c.pattern = QStringLiteral("beach\\d+$");
    timeRun("regular expression, no match", root.get(), c);
    c.pattern = QStringLiteral("(a+)+$");
    timeRun("catastrophic expression", root.get(), c);
    // The same tree is reused across runs, so this run's marks are still set when the unmark run
    // follows.
    c.filterKind = FindMarkSettings::AllFiles;
    c.mode = FindMarkSettings::MarkMatches;
    timeRun("mark every file", root.get(), c);
    c.mode = FindMarkSettings::UnmarkMatches;
    timeRun("unmark every file", root.get(), c);
    c.mode = FindMarkSettings::FindFirst;
    c.scope = FindMarkSettings::FromCurrentFolder;
    c.filterKind = FindMarkSettings::Wildcards;
    c.pattern = QStringLiteral("nothing");
    timeRun("from current folder, item by item", root.get(), c);
    return 0;
}
