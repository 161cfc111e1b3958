// The Qt surface: exactly the pixels a cell covers, and the lattice left alone.
#include "grid/grid_view.h"
#include "support/fakes.h"
#include "window/image_canvas.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// Checks ImageCanvas pixel by pixel, both directly and through a GridView that draws a DotGrid on
// it. Each test gets a fresh Surface whose picture starts silver, draws on it, then counts colours
// over the whole picture and probes chosen pixels, so paint outside the expected area shows up as
// well as paint missing inside it. Cell (c, r) starts at x = 50 + 11c, y = 40 + 11r and is 10
// pixels wide and high, leaving a one-pixel gap to the next.
const QRgb kSilver = qRgb(192, 192, 192);

struct Surface : testing::Test {
    QImage image {571, 455, QImage::Format_RGB32};
    // Must stay declared after image, since members are initialised in declaration order and the
    // canvas paints into that very picture.
    ImageCanvas canvas {image};
    test::CountingBeeper beeper;
    // A QImage of a given size starts with undefined pixels, so the exact counts depend on this
    // fill.
    Surface() { image.fill(kSilver); }

    int countOf(QRgb pixel) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == pixel;
        return n;
    }
};

TEST_F(Surface, PaintCellCoversItsTenByTenSquareOnly)
{
    DotGrid grid(32);
    GridView view(grid, canvas, beeper);
    // The pairs are row first, while Cell takes the column first: {1, 2} paints column 2, row 1,
    // from (72, 51).
    for (auto [r, c] : {std::pair {0, 0}, {1, 2}, {31, 31}}) {
        image.fill(kSilver);
        view.PaintCell({c, r}, clRed);
        EXPECT_EQ(countOf(qRgb(255, 0, 0)), 100);
        const int x0 = 50 + 11 * c, y0 = 40 + 11 * r;
        EXPECT_EQ(image.pixel(x0, y0), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(x0 + 9, y0 + 9), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(x0 + 10, y0 + 5), kSilver); // gap column
        EXPECT_EQ(image.pixel(x0 + 5, y0 + 10), kSilver); // gap row
        EXPECT_EQ(image.pixel(x0 - 1, y0), kSilver);
        EXPECT_EQ(image.pixel(x0, y0 - 1), kSilver);
    }
}

TEST_F(Surface, RedrawGridLeavesASilverLattice)
{
    for (int n : {16, 32}) {
        image.fill(kSilver);
        DotGrid grid(n);
        grid.BaseColor = clWhite;
        grid.FillWithBase();
        // The low byte is red, so 0x345678 shows as red 0x78, green 0x56, blue 0x34.
        grid.Dots[n - 1][0] = 0x12345678; // shows its low 24 bits
        GridView view(grid, canvas, beeper);
        view.RedrawGrid();
        // Right edge of the last column: 50 + 11 * (n - 1) + 9, which is 224 for 16 and 400 for
        // 32.
        const int last = 11 * n + 48;
        EXPECT_EQ(countOf(qRgb(255, 255, 255)), 100 * (n * n - 1));
        EXPECT_EQ(image.pixel(50 + 11 * (n - 1), 40), qRgb(0x78, 0x56, 0x34));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(image.pixel(60 + 11 * i, 45), kSilver);
            EXPECT_EQ(image.pixel(55, 50 + 11 * i), kSilver);
        }
        EXPECT_EQ(image.pixel(last, 11 * n + 38), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(last + 1, 45), kSilver);
        EXPECT_EQ(image.pixel(49, 45), kSilver);
        EXPECT_EQ(image.pixel(55, 39), kSilver);
    }
}

TEST_F(Surface, RectangleOrdersCornersAndOutlinesWithThePen)
{
    canvas.SetPenColor(clBlue);
    canvas.SetBrushColor(clLime);
    canvas.Rectangle(14, 13, 10, 10); // any corner order: covers x 10..13, y 10..12
    // The 4 by 3 area has 12 pixels: 10 on the outline and 2 inside, (11, 11) and (12, 11).
    EXPECT_EQ(countOf(qRgb(0, 0, 255)), 10);
    EXPECT_EQ(countOf(qRgb(0, 255, 0)), 2);
    EXPECT_EQ(image.pixel(11, 11), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(14, 12), kSilver);
    EXPECT_EQ(canvas.takeDirty(), QRect(10, 10, 4, 3));
    // Taking the dirty area also empties it.
    EXPECT_TRUE(canvas.takeDirty().isEmpty());
    canvas.Rectangle(-5, -5, 3, 2); // clipped at the edges, no crash
    canvas.Rectangle(600, 500, 700, 600);
    // The first rectangle spans x -5..2 and y -5..1, so (0, 0) is inside and (2, 1) is its visible
    // corner.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 255));
}

} // namespace
} // namespace vexa

int runImageCanvasTests(int argc, char **argv)
{
    // Removes the flags GoogleTest knows from argc and argv, hence the address of argc.
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
