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

// Two overlapping squares: the other device with the same ID. Drawn, as no icon theme has a sign for it.
void paintTwinEmblem(QPainter &painter, const QRect &corner)
{
    const int side = corner.width() * 5 / 8;
    const QRect back(corner.topLeft(), QSize(side, side));
    const QRect front = back.translated(corner.width() - side, corner.height() - side);
    painter.setPen(QPen(QColor(0, 0, 0), qMax(1, corner.width() / 16)));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRect(back.adjusted(0, 0, -1, -1));
    painter.drawRect(front.adjusted(0, 0, -1, -1));
}

// The same with the emblems asked for, each over a corner of every size: the warning top right, the twins
// top left.
QIcon withEmblems(const std::optional<QIcon> &warning, bool twins)
{
    QIcon marked;
    for (const QPixmap &size : devicePictureSizes()) {
        QImage image = size.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int side = image.width() / 2;
        QPainter painter(&image);
        if (warning)
            warning->paint(&painter, QRect(image.width() - side, 0, side, side));
        if (twins)
            paintTwinEmblem(painter, QRect(0, 0, side, side));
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

const QIcon &DevicePictures::of(bool reachable, bool twins)
{
    std::optional<QIcon> &picture = pictures[std::size_t(reachable) + 2 * std::size_t(twins)];
    if (!picture) {
        if (reachable && !twins)
            picture = sharpDevicePicture();
        else
            picture = withEmblems(
                reachable ? std::nullopt
                          : std::optional<QIcon>(window.style()->standardIcon(QStyle::SP_MessageBoxWarning)),
                twins);
    }
    return *picture;
}
