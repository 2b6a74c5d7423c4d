#pragma once

#include "lazypngicon.h"

#include <QIcon>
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

// The application icon, drawn for 100 % and for 200 % scaling; only the
// picture the screen's scale asks for is decoded.
inline QIcon applicationIcon()
{
    return QIcon(
        new LazyPngIcon({QStringLiteral(":/images/korvel-admin.png"), QStringLiteral(":/images/korvel-admin@2x.png")}));
}
