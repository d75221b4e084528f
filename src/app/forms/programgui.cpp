#include "app/forms/programgui.h"

#include "app/forms/programstyle.h"

#include <QThreadPool>

namespace ProgramGui {

void setUp()
{
    ProgramStyle::install();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

} // namespace ProgramGui
