// The manifests of the images that hold signature samples (raw.img, mistyped.img, ...): one line
// per sample, tab-separated: the start sector of its volume, name, size, md5, type and whether it
// was deleted (1) or left live (0); the odd-size images' last column is instead the size their
// hit is listed with.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sample_manifest {

struct ManifestLine {
    uint64_t start = 0;
    std::string name;
    uint64_t size = 0;
    std::string md5;
    std::string type;
    bool deleted = false;
    uint64_t hitSize = 0;
};

inline std::vector<ManifestLine> readManifest(const std::string& image)
{
    std::vector<ManifestLine> lines;
    std::ifstream in(image + ".manifest");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ManifestLine m;
        uint64_t last = 0;
        fields >> m.start >> m.name >> m.size >> m.md5 >> m.type >> last;
        m.deleted = last == 1;
        m.hitSize = last;
        lines.push_back(m);
    }
    return lines;
}

} // namespace sample_manifest
