#pragma once

#include "torvik/structure/steprow.h"
#include "torvik/structure/typecommandeencours.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The editors the structure tree opens beside it.
enum class EditorKind {
    Command,   // the command editor: adds or changes a command
    InputType, // the input-type dialog of a board terminal
    Outputs,   // the relay selection of a command that switches relays
};

// One opening of an editor from the tree: the node it was opened for and
// the program steps it was handed. The node is followed by its key through
// renames; when the node goes while the editor is open, the session is
// orphaned and nothing the editor confirms is applied or written.
struct EditingSession
{
    EditorKind kind = EditorKind::Command;
    QString nodeKey;
    QList<qint16> steps; // the main steps listed to the editor, in order
    bool orphaned = false;
    TypeCommandeEnCours command; // the node's command (its input at least) at opening
    QList<StepRow::Owner> owners; // of the steps, at opening
};
