#pragma once

#include <QImageReader>
#include <QPixmap>

// One of the program's own PNG resources. Qt's usual loaders first ask every
// image format plug-in whether it reads the file, which loads them all.
inline QPixmap pngResource(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
