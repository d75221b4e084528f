// The sound player the program loads on the first sound it plays, so that
// Qt Multimedia and the audio libraries it pulls in are not loaded at every
// start. It exports one C function, found by name (see soundmodule.h).

#include <QSoundEffect>
#include <QString>
#include <QUrl>

extern "C" Q_DECL_EXPORT void quarnelPlaySound(const QString &path)
{
    // One effect for the program's life: a press while the previous sound
    // still plays starts it again.
    static QSoundEffect *effect = nullptr;
    if (!effect)
        effect = new QSoundEffect;
    const QUrl url = QUrl::fromLocalFile(path);
    if (effect->source() != url)
        effect->setSource(url);
    effect->play();
}
