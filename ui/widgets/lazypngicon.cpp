#include "lazypngicon.h"

#include "pngresource.h"

#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>

LazyPngIcon::LazyPngIcon(const QStringList &paths)
{
    for (const QString &path : paths) {
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        pictures.push_back({path, reader.size()});
    }
}

LazyPngIcon::Picture &LazyPngIcon::pictureFor(const QSize &size)
{
    for (Picture &picture : pictures)
        if (picture.size.width() >= size.width() && picture.size.height() >= size.height())
            return picture;
    return pictures.last();
}

void LazyPngIcon::decode(Picture &picture)
{
    if (picture.decoded)
        return;
    picture.decoded = true;
    decoded.addPixmap(pngResource(picture.path));
}

QPixmap LazyPngIcon::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    decode(pictureFor(size));
    return decoded.pixmap(size, 1.0, mode, state);
}

QPixmap LazyPngIcon::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    decode(pictureFor(size * scale));
    return decoded.pixmap(size, scale, mode, state);
}

void LazyPngIcon::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    decode(pictureFor(rect.size() * painter->device()->devicePixelRatio()));
    decoded.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize LazyPngIcon::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    const QSize picture = pictureFor(size).size;
    return picture.width() <= size.width() && picture.height() <= size.height()
               ? picture
               : picture.scaled(size, Qt::KeepAspectRatio);
}

// The larger pictures are that size at a higher scale, not sizes of their own: a window system that is handed
// every available size (X11's window icon) asks for the one its screen's scale needs.
QList<QSize> LazyPngIcon::availableSizes(QIcon::Mode, QIcon::State)
{
    return {pictures.first().size};
}

QIconEngine *LazyPngIcon::clone() const
{
    return new LazyPngIcon(*this);
}
