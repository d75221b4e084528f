/*
 * Hands the command line to ProgramFolder, then returns 0 without running an event loop.
 */
#include "programfolder.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramFolder::applyCommandLine(QApplication::arguments());
    return 0;
}
