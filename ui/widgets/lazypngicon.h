#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QSize>
#include <QStringList>

// An icon drawn from one PNG resource a scale (100 %, 200 %, ...), each
// decoded only when a picture of its size is first asked for: a window on a
// 100 % screen never decodes the larger ones.
class LazyPngIcon : public QIconEngine
{
public:
    // The pictures from the smallest, which is the icon's size at 100 %.
    explicit LazyPngIcon(const QStringList &paths);

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;

private:
    struct Picture
    {
        QString path;
        QSize size; // read from the file's header, without decoding it
        bool decoded = false;
    };

    LazyPngIcon(const LazyPngIcon &) = default;
    // The smallest picture at least as large as the size, or the largest.
    Picture &pictureFor(const QSize &size);
    void decode(Picture &picture);

    QList<Picture> pictures;
    QIcon decoded;
};
