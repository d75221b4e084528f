#include "app/forms/programicon.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

QIcon programIcon()
{
    // The resource lives in a static library: naming it keeps it linked in.
    Q_INIT_RESOURCE(programicon);
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString &name : sizes.entryList({QStringLiteral("quarnel-*.png")}, QDir::Files)) {
        // Read as the PNG files they are: a reader left to find the format
        // loads every image-format plugin first, at each start, for images
        // the program reads later if at all.
        QImageReader reader(sizes.filePath(name), QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
