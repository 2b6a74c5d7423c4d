/*
 * Supplies two device icons, each built on first request and kept for later calls. Both start from
 * the same two pixmaps, and misfit() has the window style's warning icon painted over each. The
 * returned references point into the cache, so they last no longer than the DevicePictures object.
 */
#include "devicepictures.h"

#include "pngresource.h"

#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace {

// The picture is drawn for 100 % and for 200 % scaling.
QList<QPixmap> devicePictureSizes()
{
    return {pngResource(QStringLiteral(":/images/device.png")), pngResource(QStringLiteral(":/images/device@2x.png"))};
}

QIcon sharpDevicePicture()
{
    QIcon picture;
    for (const QPixmap &size : devicePictureSizes())
        picture.addPixmap(size);
    return picture;
}

// The same with an emblem over the top right corner of every size.
QIcon withEmblem(const QIcon &emblem)
{
    QIcon marked;
    for (const QPixmap &size : devicePictureSizes()) {
        QImage image = size.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The emblem is a square of half the picture's width: on a picture 32 pixels wide it
        // covers columns 16 to 31 and rows 0 to 15.
        const int side = image.width() / 2;
        QPainter painter(&image);
        emblem.paint(&painter, QRect(image.width() - side, 0, side, side));
        painter.end();
        marked.addPixmap(QPixmap::fromImage(image));
    }
    return marked;
}

} // namespace

DevicePictures::DevicePictures(const QWidget &window)
    : window(window)
{
}

const QIcon &DevicePictures::reachable()
{
    if (!reachablePicture)
        reachablePicture = sharpDevicePicture();
    return *reachablePicture;
}

const QIcon &DevicePictures::misfit()
{
    if (!misfitPicture)
        misfitPicture = withEmblem(window.style()->standardIcon(QStyle::SP_MessageBoxWarning));
    return *misfitPicture;
}
