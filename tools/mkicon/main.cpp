// Renders the icon's source (an SVG image) into the PNGs of the fixed sizes
// that the install puts in the icon theme and that the program carries.
//
//   quarnel_mkicon <source.svg> <output folder> <size>...
//
// Each size n becomes <output folder>/quarnel-<n>.png.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: quarnel_mkicon <source.svg> <output folder> <size>...\n");
        return 2;
    }
    QSvgRenderer source(QString::fromLocal8Bit(argv[1]));
    if (!source.isValid()) {
        std::fprintf(stderr, "quarnel_mkicon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "quarnel_mkicon: cannot create %s\n", argv[2]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "quarnel_mkicon: not a size: %s\n", argv[i]);
            return 2;
        }
        QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        {
            QPainter painter(&icon);
            painter.setRenderHint(QPainter::Antialiasing);
            source.render(&painter, QRectF(0, 0, size, size));
        }
        const QString path = folder.filePath(QStringLiteral("quarnel-%1.png").arg(size));
        if (!icon.save(path, "PNG")) {
            std::fprintf(stderr, "quarnel_mkicon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
