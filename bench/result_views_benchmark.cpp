// Result views at RAW-scan scale: one folder of 1,000,000 files. Times showing the result,
// selecting the folder, sorting the list by name and scrolling to its end, and measures the heap
// the found-file tree costs per node beyond its names. Runs offscreen unless a display is given.
#include "app/results/CDirectoryTree.h"
#include "app/results/CListCtrlEx.h"
#include "app/results/ResultViews.h"
#include "disk/tree/FileNode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QWidget>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFiles = 1'000'000;

size_t heapInUse() { return mallinfo2().uordblks; }

QString hitName(int i) { return QString::number(i + 1) + QStringLiteral(".jpg"); }

// The names alone, as the scanners hold them: one string each.
size_t nameBytes()
{
    const size_t before = heapInUse();
    std::vector<QString> names;
    names.reserve(kFiles);
    const size_t afterVector = heapInUse();
    for (int i = 0; i < kFiles; ++i)
        names.push_back(hitName(i));
    (void)before; // the vector itself is not a name, only the strings' own storage
    return heapInUse() - afterVector;
}

// A root with a small folder and a big one; the big one holds every file, as a RAW scan's
// root holds its hits.
FileNode* buildTree(FileNode** big)
{
    FileNode* root = makeResultRoot();
    auto* small = new FileNode(QStringLiteral("Small"));
    small->isFolder = 1;
    root->AddChild(small);
    for (int i = 0; i < 3; ++i)
        small->AddChild(new FileNode(hitName(i)));
    *big = new FileNode(QStringLiteral("Big"));
    (*big)->isFolder = 1;
    root->AddChild(*big);
    const QString sourcePath = QStringLiteral("\\");
    for (int i = 0; i < kFiles; ++i) {
        // Reverse order of numbers, so the name sort has work to do.
        auto* n = new FileNode(hitName(kFiles - 1 - i));
        n->size = uint64_t(i) * 4096;
        n->id = uint64_t(i);
        n->setSourcePath(sourcePath);
        (*big)->AddChild(n);
    }
    return root;
}

template <class Fn>
double timed(Fn fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* tree = new CDirectoryTree;
    auto* list = new CListCtrlEx;
    layout->addWidget(tree, 1);
    layout->addWidget(list, 3);
    ResultViews views(tree, list);
    window.resize(1000, 700);
    window.show();
    QCoreApplication::processEvents();

    const size_t names = nameBytes();
    const size_t heapBefore = heapInUse();
    FileNode* big = nullptr;
    FileNode* root = buildTree(&big);
    const size_t treeBytes = heapInUse() - heapBefore;
    const double perNode = (double(treeBytes) - double(names)) / double(kFiles);

    const double showMs = timed([&] { views.ShowResultTree(root); });
    const double selectMs = timed([&] { tree->SelectFolder(big); });
    const double sortMs = timed([&] { views.OnColumnclickFileList(0); });
    const double scrollMs = timed([&] {
        list->scrollToBottom();
        list->viewport()->repaint();
    });
    const int rows = list->model()->rowCount();
    const int lastShown = list->rowAt(list->viewport()->height() - 1);
    const double sortDescMs = timed([&] { views.OnColumnclickFileList(0); });
    const double sortSizeMs = timed([&] { views.OnColumnclickFileList(1); });
    const size_t viewBytes = heapInUse() - heapBefore - treeBytes;

    // The RAW shape: the million files straight under the shown root.
    FileNode* rawRoot = makeResultRoot();
    for (int i = 0; i < kFiles; ++i)
        rawRoot->AddChild(new FileNode(hitName(kFiles - 1 - i)));
    const double rawShowMs = timed([&] { views.ShowResultTree(rawRoot); });
    const double freeMs = timed([&] { views.ShowResultTree(nullptr); });

    std::printf("result views, %d files in one folder\n", kFiles);
    std::printf("  sizeof(FileNode)                 %zu bytes\n", sizeof(FileNode));
    std::printf("  tree heap beyond names           %.1f bytes/node (names %.1f bytes/node)\n",
                perNode, double(names) / kFiles);
    std::printf("  views heap (tree model, rows)    %.1f bytes/node\n", double(viewBytes) / kFiles);
    std::printf("  show result (small root)         %.1f ms\n", showMs);
    std::printf("  select the big folder (fill)     %.1f ms\n", selectMs);
    std::printf("  sort by name ascending           %.1f ms\n", sortMs);
    std::printf("  scroll to the end                %.1f ms\n", scrollMs);
    std::printf("  sort by name descending          %.1f ms\n", sortDescMs);
    std::printf("  sort by size                     %.1f ms\n", sortSizeMs);
    std::printf("  show RAW root with every file    %.1f ms\n", rawShowMs);
    std::printf("  free the tree                    %.1f ms\n", freeMs);
    std::printf("  list rows %d, last row on screen after scrolling %d\n", rows, lastShown);
    return 0;
}
