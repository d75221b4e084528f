#include "app/forms/programgui.h"

#include "app/forms/programstyle.h"
#include "link/helvanscreenhook.h"

#include <QSoundEffect>
#include <QString>
#include <QUrl>

namespace ProgramGui {

namespace {

void playSound(const QString &path)
{
    // One effect for the program's life: a press while the previous sound
    // still plays starts it again.
    static QSoundEffect *const effect = new QSoundEffect;
    const QUrl url = QUrl::fromLocalFile(path);
    if (effect->source() != url)
        effect->setSource(url);
    effect->play();
}

} // namespace

void setUp()
{
    ProgramStyle::install();
    Link::setSoundPlayer(playSound);
}

} // namespace ProgramGui
