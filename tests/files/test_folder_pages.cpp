#include "files/folder_pages.h"

#include "support/glyphs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

namespace vexa {
namespace {

using namespace test;

std::time_t later()
{
    return std::time(nullptr) + 60;
}

// File times come from the kernel's coarse clock: wait until it moves on, so that a change made
// next has a time of its own, unlike one in the same tick as the listing before it.
void nextTick()
{
    struct timespec start {
    }, now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &start);
    do
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    while (now.tv_sec == start.tv_sec && now.tv_nsec == start.tv_nsec);
}

std::string stepFrom(FolderPages &pages, const std::string &current, int step)
{
    return pages.Neighbour(current, kGlyph16, step).value_or("(end)");
}

// A folder just changed and one that has been still for a while (its list then kept between
// steps): either way every step sees what the folder holds at that moment.
TEST(FolderPages, StepsInByteOrderAndSeeFilesComeAndGoBetweenSteps)
{
    for (FolderPages::Clock clock :
        {FolderPages::Clock([] { return std::time(nullptr); }), &later}) {
        TempDir dir;
        for (const char *name : {"a.L16", "c.L16", "B.L16", "b.txt", "é.L16", "a.L32"})
            writeFile(dir / name, "");
        FolderPages pages(clock);
        EXPECT_EQ(stepFrom(pages, dir / "B.L16", 1), dir / "a.L16"); // capitals first
        EXPECT_EQ(stepFrom(pages, dir / "a.L16", 1), dir / "c.L16");
        EXPECT_EQ(stepFrom(pages, dir / "c.L16", 1), dir / "é.L16"); // UTF-8 bytes last
        EXPECT_EQ(stepFrom(pages, dir / "é.L16", 1), "(end)");
        EXPECT_EQ(stepFrom(pages, dir / "B.L16", -1), "(end)");
        EXPECT_EQ(stepFrom(pages, dir / "gone.L16", -1), dir / "c.L16"); // current need not exist
        nextTick();
        writeFile(dir / "b.L16", "");
        EXPECT_EQ(stepFrom(pages, dir / "a.L16", 1), dir / "b.L16");
        nextTick();
        ASSERT_EQ(std::remove((dir / "c.L16").c_str()), 0);
        EXPECT_EQ(stepFrom(pages, dir / "b.L16", 1), dir / "é.L16");
        // another folder is another list
        TempDir other;
        writeFile(other / "z.L16", "");
        EXPECT_EQ(stepFrom(pages, other / "a.L16", 1), other / "z.L16");
        EXPECT_EQ(stepFrom(pages, dir / "a.L16", 1), dir / "b.L16");
    }
}

} // namespace
} // namespace vexa
