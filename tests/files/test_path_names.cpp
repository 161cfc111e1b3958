/*
 * Checks how a path splits into directory and file name, one table row for each case, with the
 * path printed when a row fails.
 */
#include "files/names.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(PathNames, SplitAtTheLastSlash)
{
    struct Case {
        const char *path, *directory, *fileName;
    };
    // A path with no slash lies in ".", and one ending in a slash has an empty file name.
    const Case cases[] = {
        {"a.L32", ".", "a.L32"}, {"/a.L32", "/", "a.L32"}, {"/g/h/a.L32", "/g/h", "a.L32"},
        {"g/a.L32", "g", "a.L32"}, {"/g/", "/g", ""},
        {"/g/a\\b.L32", "/g", "a\\b.L32"}, // a backslash is an ordinary character here
    };
    for (const Case &t : cases) {
        EXPECT_EQ(directoryOf(t.path), t.directory) << t.path;
        EXPECT_EQ(fileNameOf(t.path), t.fileName) << t.path;
    }
}

} // namespace
} // namespace vexa
