// Image lookups for tests.
#include "tests/support/TestImages.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_images {

// The folder named by `variable`, else the one the build configured.
static std::string existing(const char* variable, const char* fallback, const std::string& relative)
{
    const char* root = std::getenv(variable);
    // An unset or empty variable falls back to the folder the build configured.
    if (root == nullptr || *root == 0)
        root = fallback;
    std::filesystem::path path = std::filesystem::path(root) / relative;
    // A path that does not exist yields an empty string, which QORVANE_REQUIRE_IMAGE turns into a
    // skipped test.
    return std::filesystem::exists(path) ? path.string() : std::string();
}

std::string fixture(const std::string& name) { return existing("QORVANE_FIXTURES", QORVANE_FIXTURES_DEFAULT, name); }

std::string shared(const std::string& relativePath)
{
    // Shared images live below "fixtures/real/" of the root, so "a.img" resolves to
    // root/fixtures/real/a.img.
    return existing("QORVANE_SHARED", QORVANE_SHARED_DEFAULT, "fixtures/real/" + relativePath);
}

std::string readFile(const std::string& path)
{
    // Binary mode keeps every byte as stored, so recovered data compares exactly.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace test_images
