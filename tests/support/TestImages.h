// Where tests find their disk images: the ones the fixture builder makes at test time
// (QORVANE_FIXTURES) and the real images read from the shared folder (QORVANE_SHARED).
#pragma once

#include <string>

namespace test_images {

// Path of an image made by the fixture builder; empty when the fixtures folder is unknown.
std::string fixture(const std::string& name);
// Path of a real image below the shared fixtures folder; empty when it is absent.
std::string shared(const std::string& relativePath);
// Reads a whole (small) file, for comparing recovered bytes.
std::string readFile(const std::string& path);

} // namespace test_images

// Skips the current GoogleTest test with a clear reason when an image is absent.
#define QORVANE_REQUIRE_IMAGE(path, what)                                                  \
    do {                                                                                   \
        if ((path).empty())                                                                \
            GTEST_SKIP() << what << " is not available (see QORVANE_FIXTURES/QORVANE_SHARED)"; \
    } while (0)
