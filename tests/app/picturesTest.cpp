/*
 * Checks the program's pictures: every listed 16-pixel number gives a 16 by 16 picture that draws
 * something and differs from all those before it, menu pictures 1 to 10 are 16 by 16 and drawn,
 * the 32-pixel picture 1 is 32 by 32, and the numbers just outside each range give a null pixmap.
 */
#include "app/core/Pictures.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Whether the picture draws something (not all transparent).
bool drawn(const QPixmap &pm)
{
    // One conversion lets the scan read alpha per pixel; a null pixmap gives an image with no
    // rows, so it counts as not drawn.
    const QImage img = pm.toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

TEST(Pictures, EveryNumberedPictureIsDrawnAtItsSize)
{
    QList<QImage> seen;
    for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20, 21}) {
        const QPixmap pm = pictures::img16(n);
        EXPECT_EQ(pm.size(), QSize(16, 16)) << n;
        EXPECT_TRUE(drawn(pm)) << n;
        EXPECT_FALSE(seen.contains(pm.toImage())) << n << " looks like another picture";
        seen << pm.toImage();
    }
    for (int id = 1; id <= 10; ++id) {
        EXPECT_EQ(pictures::imgMenu(id).size(), QSize(16, 16)) << id;
        EXPECT_TRUE(drawn(pictures::imgMenu(id))) << id;
    }
    EXPECT_EQ(pictures::img32(1).size(), QSize(32, 32));
    for (int n : {0, 1, 11, 22})
        EXPECT_TRUE(pictures::img16(n).isNull()) << n;
    EXPECT_TRUE(pictures::imgMenu(0).isNull());
    EXPECT_TRUE(pictures::imgMenu(11).isNull());
}
