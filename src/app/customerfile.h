#pragma once

#include "app/customerdatabasecheck.h"
#include "app/menumode.h"
#include "common/readprogress.h"

#include <QString>
#include <functional>
#include <optional>

// The customer file's life: create from the template, open an archive or a
// working database, close it into its archive before each switch and at the
// end of the program, upgrade it when it is older than the template.
//
// The rule behind every step: at each moment the customer's data is complete
// on disk in the archive (<name>.min) or in the working database
// (<name>.mmi). New files are written under scratch names beside their
// target, checked, pushed to the disk and renamed over the target; nothing
// is deleted before its replacement has been checked.

// What the file routines need of the main window. Every member does nothing
// by default, so tests override only what they watch.
class CustomerFileHost
{
public:
    virtual ~CustomerFileHost() = default;

    virtual ReadProgress readProgress() { return {}; } // FrmAttenteLit
    virtual void setCaption(const QString &caption) { Q_UNUSED(caption); }
    virtual void menuConfig(MenuMode mode) { Q_UNUSED(mode); }
    // Every form but the main window and the serial host.
    virtual void unloadFileForms() {}
    // Every form: the end of the program.
    virtual void unloadAllForms() {}
    // Before an open: status panels 2 and 3 cleared, the IP link unloaded.
    virtual void closeLinkState() {}
    // The IP link that an open starts when the settings ask for it.
    virtual bool testParametreIP() { return false; }
    virtual void openIpLink() {}
    virtual void setBusy(bool busy) { Q_UNUSED(busy); }
    // The new customer file's reference (FrmNouveauNom); nullopt when the
    // user cancels. By default the program's input box.
    virtual std::optional<QString> askNewName();
};

namespace CustomerFile {

enum class CloseKind { BeforeCreate, BeforeOpen, AtExit };

// Paths of a customer file in the customer folder.
QString archivePath(const QString &name);
QString workingPath(const QString &name);
QString templatePath();

// Largest working database taken in (from an archive or chosen anywhere)
// and archived: one limit, so that no archive is written that an open
// would refuse.
constexpr qint64 MaxWorkingSize = CustomerDatabaseCheck::MaxSize;

// The main window's caption while the customer file called name is open:
// "Quarnel - Customer file: <name>" in the user's language.
QString openFileCaption(const QString &name);

// The menu mode of the controller kind, file open or closed ("" for an
// unknown kind, which leaves the menus as they are).
MenuMode menuMode(bool fileOpen);

// Removes what interrupted file steps of this program left in the customer
// folder (see CustomerFolder::sweepLeftovers); every routine below does so
// before it writes there.
void sweepCustomerFolder();

// Tests stop the routines between two file steps through this hook: it is
// called with the step's name before each step, and whatever it throws
// leaves the routine there. Anything that is not a std::exception stands for
// the process dying at that point: no clean-up runs.
using StepHook = std::function<void(const char *step)>;
void setStepHook(StepHook hook);

// The three forms of the close. Throws AppError and then leaves the file
// open, its working database and its previous archive as they were; so
// does a working database larger than MaxWorkingSize, which is never
// archived.
void close(CustomerFileHost &host, CloseKind kind);

// Writes the working database into the archive: scratch archive, checked
// entry by name, size and CRC, pushed to the disk, renamed over the archive.
void archive(const QString &working, const QString &archive, const QString &entryName,
             const ReadProgress &progress = {});

// Opens the chosen file (a ".min" or a ".mmi", anywhere); no file is open
// before. Throws AppError with nothing open and the chosen file and the
// customer folder's archive untouched, unless the failure comes once the
// file is open (upgrade and group names report their own errors).
void openChosen(CustomerFileHost &host, const QString &chosen);

} // namespace CustomerFile

// The file menu's routines and the exit, as the main window calls them.
void MnuCreerFichier_Click(CustomerFileHost &host);
void MnuOuvrirFichier_Click(CustomerFileHost &host);
bool ProcessDeSortie(CustomerFileHost &host);
