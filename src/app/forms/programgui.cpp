#include "app/forms/programgui.h"

#include "app/forms/programstyle.h"

namespace ProgramGui {

void setUp()
{
    ProgramStyle::install();
}

} // namespace ProgramGui
