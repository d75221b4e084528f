#include "app/forms/programicon.h"

#include <QDir>
#include <QImageReader>

QIcon programIcon()
{
    // The resource lives in a static library: naming it keeps it linked in.
    Q_INIT_RESOURCE(programicon);
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString &name : sizes.entryList({QStringLiteral("quarnel-*.png")}, QDir::Files)) {
        const QString path = sizes.filePath(name);
        icon.addFile(path, QImageReader(path).size());
    }
    return icon;
}
