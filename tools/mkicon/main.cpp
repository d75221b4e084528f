// Turns the icon's text source (an XPM image) into the PNG the install puts
// in the icon theme, scaled without smoothing so that its pixels stay sharp.
//
//   quarnel_mkicon <source.xpm> <output.png> <size>

#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: quarnel_mkicon <source.xpm> <output.png> <size>\n");
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]), "XPM");
    const int size = std::atoi(argv[3]);
    if (source.isNull() || size <= 0) {
        std::fprintf(stderr, "quarnel_mkicon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QImage icon = source.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "quarnel_mkicon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
