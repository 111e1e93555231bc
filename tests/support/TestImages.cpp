// Image lookups for tests.
#include "tests/support/TestImages.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_images {

static std::string existing(const char* variable, const std::string& relative)
{
    const char* root = std::getenv(variable);
    if (root == nullptr || *root == 0)
        return {};
    std::filesystem::path path = std::filesystem::path(root) / relative;
    return std::filesystem::exists(path) ? path.string() : std::string();
}

std::string fixture(const std::string& name) { return existing("QORVANE_FIXTURES", name); }

std::string shared(const std::string& relativePath)
{
    return existing("QORVANE_SHARED", "fixtures/real/" + relativePath);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace test_images
