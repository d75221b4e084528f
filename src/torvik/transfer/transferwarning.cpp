#include "torvik/transfer/transferwarning.h"

#include "common/prompter.h"
#include "common/translation.h"
#include "common/writeprogress.h"
#include "link/pointeur.h"
#include "torvik/transfer/transfermessages.h"

void warnAndCloseProgress(WriteProgress &progress, int textNumber)
{
    Prompter::show(TexteTraduction(textNumber), TexteTraduction(TransferMessage::WarningTitle), QMessageBox::Ok,
                   Prompter::Icon::Warning);
    progress.close();
    Pointeur::normal();
}
