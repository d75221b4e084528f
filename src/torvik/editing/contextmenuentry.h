#pragma once

#include <QList>
#include <QString>

struct TypeCommandeEnCours;

// The entries of the structure tree's context menu, in menu order, with
// the message number of each caption.
enum class ContextMenuEntry {
    MnuAjouterBouton,
    MnuIdentifierBouton,
    MnuScanBouton,
    MnuModifieTypeZone,
    MnuAjoutFonction,
    MnuModifFonction,
    MnuAjoutSortie,
    MnuSupprimerCommande,
    MnuSupprimerBorne,
    MnuSupprimerBouton,
    MnuVoirProgrammation,
};

namespace ContextMenu {

int captionMessage(ContextMenuEntry entry);
QString name(ContextMenuEntry entry);

// The entries offered for a node key, in menu order, and what the menu
// records of the input in the command record (AdrEx, ZoneEx, ZoneType;
// only for the nodes that name an input). parentKey is the key of the
// node's parent (the relay-group node of a relay, the input of a command).
// Raises AppError 13 on a key whose fields are not numbers.
QList<ContextMenuEntry> entriesFor(const QString &key, const QString &parentKey, TypeCommandeEnCours &record);

} // namespace ContextMenu
