#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include "common/database.h"

// The release notes: Sebrin.004 ships with each version and is never
// written; Sebrin.005 is the local copy that remembers which notes the user
// has seen (Visible 1 = not seen yet, 0 = seen). Both hold the tables
// SebrinEvoNew (new features) and SebrinEvoBug (corrections).
namespace ReleaseNotes {

enum class Kind { New, Bug };
enum class Mode { Initial, Tout, Recherche };

QString shippedPath(); // program folder + Sebrin.004
QString localPath();   // program folder + Sebrin.005

QString tableName(Kind kind); // "SebrinEvoNew" / "SebrinEvoBug"

// "New" / "Bug" and "Initial" / "Tout" / "Recherche" as the window passes
// them; false for anything else.
bool parseKind(const QString &text, Kind *kind);
bool parseMode(const QString &text, Mode *mode);

// The note column of an interface language: 1 FR, 2 EN, 3 AL, 4 NL, 5 PL.
// Another value has no column and raises AppError (invalid procedure call).
QString languageColumn(qint16 langue);

// The LIKE pattern (with '\' as escape character) that finds the text
// anywhere in a note, the user's '%', '_' and '\' taken literally.
QString containsPattern(const QString &text);

// The local file as one start-up step or one opening of the window uses it:
// one connection for all its routines. Each routine below that takes one
// makes its own when given none.
class LocalFile : public LazyDbConnection
{
public:
    LocalFile();
};

// Start-up: makes or merges the local file and tells whether the window is
// to be shown. Traps its own errors (module MDIPrincipale).
bool ShowNews(LocalFile *local = nullptr);
// Brings the local file up to date from the shipped one, each list all or
// nothing. Traps its own errors.
void MAJ_Evo(LocalFile *local = nullptr);

// The table as the program creates it in a local file that lacks it.
void createTable(DbConnection &connection, Kind kind);

// Public notes not seen yet, on an open connection.
qint64 countUnseenPublic(DbConnection &connection, Kind kind);

// The tab the window opens on: 0 features when any public feature is
// unseen, else 1 when a public correction is, else 0. Raises on failure.
int firstTab(LocalFile *local = nullptr);

struct Note
{
    QString release;
    QString dateRelease;
    QString text;   // in the interface language, never empty
    bool ticked = false; // Visible other than 0 (Null counts as seen)
    QString numero; // decimal text, empty for a Null number
};

// The public notes of a list, highest number first, that have a text in the
// language: unseen ones (Initial), all (Tout), or those whose text contains
// search (Recherche). Reads everything before returning, so that a failure
// leaves the caller's display untouched. Raises on failure.
QList<Note> notes(Mode mode, Kind kind, qint16 langue, const QString &search = QString(), LocalFile *local = nullptr);

// Flips the seen mark of a note and returns whether it is now unseen
// (Visible 1). A missing note raises AppError and changes nothing.
bool toggleSeen(Kind kind, qint32 numero);

// Marks every note of both lists as seen.
void markAllSeen();

// Numero -> unseen (Visible other than 0) for every note of a list.
QHash<qint64, bool> seenMarks(Kind kind);

} // namespace ReleaseNotes
