#pragma once

#include <QIcon>

// The program's icon, in every fixed size the build renders from its
// scalable source; the application gives it to each of its windows.
QIcon programIcon();
