// Builds small found-file trees for the find tests from a compact text:
// "a.txt, sub{b.txt, deep{c.txt}}, z.doc" is a root holding a.txt, the folder sub (holding b.txt
// and the folder deep) and z.doc. "empty{}" is a folder with nothing in it.
#pragma once

#include "disk/tree/FileMarks.h"
#include "disk/tree/FileNode.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace find_test {

inline void parseInto(FileNode* folder, const QString& text, qsizetype& pos)
{
    QString name;
    auto flushFile = [&] {
        if (!name.trimmed().isEmpty())
            folder->AddChild(new FileNode(name.trimmed()));
        name.clear();
    };
    while (pos < text.size()) {
        const QChar c = text[pos++];
        if (c == u'{') {
            auto* sub = new FileNode(name.trimmed());
            sub->isFolder = 1;
            folder->AddChild(sub);
            name.clear();
            parseInto(sub, text, pos);
        } else if (c == u'}') {
            flushFile();
            return;
        } else if (c == u',') {
            flushFile();
        } else {
            name.append(c);
        }
    }
    flushFile();
}

inline std::unique_ptr<FileNode> BuildTree(const QString& text)
{
    std::unique_ptr<FileNode> root(makeResultRoot());
    qsizetype pos = 0;
    parseInto(root.get(), text, pos);
    FinishTree(root.get());
    return root;
}

// The node at a "/"-separated path of names below the root; the root for an empty path.
inline FileNode* At(FileNode* root, const QString& path)
{
    FileNode* node = root;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        FileNode* next = nullptr;
        for (FileNode* child : node->children) {
            if (child->name() == part)
                next = child;
        }
        if (next == nullptr)
            return nullptr;
        node = next;
    }
    return node;
}

// The names of every marked file, in tree order.
inline QStringList MarkedFiles(FileNode* root)
{
    QStringList names;
    ForEachDescendant(root, [&](FileNode* n) {
        if (!n->isFolder && n->marked)
            names.append(n->name());
    });
    return names;
}

} // namespace find_test
