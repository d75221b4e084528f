/*
 * Maps each context-menu entry to its caption message number and its object name. entriesFor picks
 * the entries a structure-tree node offers from its key's length and section field, and records
 * the node's input in the command record as it does. In the three sections it handles, length 16
 * gives an input's entries. Length 20, or 31 and more when the kind field is a command kind, gives
 * a command's entries. Callers show the returned list and label it through captionMessage and
 * name.
 */
#include "torvik/editing/contextmenuentry.h"

#include "torvik/structure/torvikstate.h"
#include "torvik/structure/nodekey.h"

namespace ContextMenu {

// The message number the menu translates into the entry's caption; a value outside the enumeration
// falls past the switch and gets 0.
int captionMessage(ContextMenuEntry entry)
{
    switch (entry) {
    case ContextMenuEntry::MnuAjouterBouton: return 165;
    case ContextMenuEntry::MnuIdentifierBouton: return 168;
    case ContextMenuEntry::MnuScanBouton: return 174;
    case ContextMenuEntry::MnuModifieTypeZone: return 105;
    case ContextMenuEntry::MnuAjoutFonction: return 106;
    case ContextMenuEntry::MnuModifFonction: return 107;
    case ContextMenuEntry::MnuAjoutSortie: return 108;
    case ContextMenuEntry::MnuSupprimerCommande: return 124;
    case ContextMenuEntry::MnuSupprimerBorne: return 123;
    case ContextMenuEntry::MnuSupprimerBouton: return 167;
    case ContextMenuEntry::MnuVoirProgrammation: return 158;
    }
    return 0;
}

// The enumerator's own spelling, used as the QAction's object name; an empty string for a value
// outside the enumeration.
QString name(ContextMenuEntry entry)
{
    switch (entry) {
    case ContextMenuEntry::MnuAjouterBouton: return QStringLiteral("MnuAjouterBouton");
    case ContextMenuEntry::MnuIdentifierBouton: return QStringLiteral("MnuIdentifierBouton");
    case ContextMenuEntry::MnuScanBouton: return QStringLiteral("MnuScanBouton");
    case ContextMenuEntry::MnuModifieTypeZone: return QStringLiteral("MnuModifieTypeZone");
    case ContextMenuEntry::MnuAjoutFonction: return QStringLiteral("MnuAjoutFonction");
    case ContextMenuEntry::MnuModifFonction: return QStringLiteral("MnuModifFonction");
    case ContextMenuEntry::MnuAjoutSortie: return QStringLiteral("MnuAjoutSortie");
    case ContextMenuEntry::MnuSupprimerCommande: return QStringLiteral("MnuSupprimerCommande");
    case ContextMenuEntry::MnuSupprimerBorne: return QStringLiteral("MnuSupprimerBorne");
    case ContextMenuEntry::MnuSupprimerBouton: return QStringLiteral("MnuSupprimerBouton");
    case ContextMenuEntry::MnuVoirProgrammation: return QStringLiteral("MnuVoirProgrammation");
    }
    return {};
}

namespace {

using E = ContextMenuEntry;

// Stores the input's address, zone and zone type in the command record, each narrowed to 16 bits
// by the casts.
void setInput(TypeCommandeEnCours &record, int adrEx, int zoneEx, int zoneType)
{
    record.AdrEx = qint16(adrEx);
    record.ZoneEx = qint16(zoneEx);
    record.ZoneType = qint16(zoneType);
}

} // namespace

QList<ContextMenuEntry> entriesFor(const QString &key, const QString &parentKey, TypeCommandeEnCours &record)
{
    QList<E> shown;
    const int length = int(key.size());
    // A key too short for a section field (none in the tree) offers no entry of its own.
    const int section = length >= 8 ? NodeKey::section(key) : -1;
    const bool command20 = length == 20;
    // A key of 31 or more characters whose kind field is not a command kind matches no branch and
    // offers only the programming view.
    const bool commandWithSteps = length >= 31 && NodeKey::isCommandKind(NodeKey::kind(key));

    if (section == int(NodeKey::Section::Terminals)) {
        if (length == 16) {
            shown = {E::MnuModifieTypeZone, E::MnuAjoutFonction, E::MnuSupprimerBorne};
            // A terminal input has no address and ZoneType 9, and its ZoneEx comes from the key's
            // own zone field.
            setInput(record, 0, NodeKey::zone(key), 9);
        } else if (command20 || commandWithSteps) {
            // Only a 20-character command offers MnuAjoutSortie; a longer command key gets just
            // modify and delete.
            shown = command20 ? QList<E>{E::MnuModifFonction, E::MnuAjoutSortie, E::MnuSupprimerCommande}
                              : QList<E>{E::MnuModifFonction, E::MnuSupprimerCommande};
            // For a terminal's command the input is the parent terminal, so the zone comes from
            // parentKey.
            setInput(record, 0, NodeKey::zone(parentKey), 9);
        }
    } else if (section == int(NodeKey::Section::VirtualRelays)) {
        if (length == 16) {
            shown = {E::MnuAjoutFonction};
            // A relay takes its address from the parent group's zone less 900 and its ZoneEx from
            // its own zone modulo 8 plus 1: parent zone 903 and key zone 13 give AdrEx 3 and
            // ZoneEx 6.
            setInput(record, NodeKey::zone(parentKey) - 900, NodeKey::zone(key) % 8 + 1, 11);
        } else if (command20 || commandWithSteps) {
            shown = command20 ? QList<E>{E::MnuModifFonction, E::MnuAjoutSortie, E::MnuSupprimerCommande}
                              : QList<E>{E::MnuModifFonction, E::MnuSupprimerCommande};
            // For a relay's command the parent is the relay, and the address is its zone divided
            // by 8 plus 1: parent zone 13 with key zone 13 give AdrEx 2 and ZoneEx 6.
            setInput(record, NodeKey::zone(parentKey) / 8 + 1, NodeKey::zone(key) % 8 + 1, 11);
        }
    } else if (section == int(NodeKey::Section::PushButtons)) {
        if (length == 8) {
            shown = {E::MnuAjouterBouton, E::MnuScanBouton};
            // The push-button section node itself: add or scan, with address and zone both 0.
            setInput(record, 0, 0, 12);
        } else if (length == 16) {
            shown = {E::MnuIdentifierBouton, E::MnuAjoutFonction, E::MnuSupprimerBouton};
            setInput(record, 0, NodeKey::zone(key), 12);
        } else if (command20 || commandWithSteps) {
            shown = command20 ? QList<E>{E::MnuModifFonction, E::MnuAjoutSortie, E::MnuSupprimerCommande}
                              : QList<E>{E::MnuModifFonction, E::MnuSupprimerCommande};
            // Unlike the other sections, a push-button command takes ZoneEx from its own key, not
            // from parentKey.
            setInput(record, 0, NodeKey::zone(key), 12);
        }
    }
    // Every key ends with the programming view, even one that matched nothing, so the list
    // returned is never empty.
    shown << E::MnuVoirProgrammation;
    return shown;
}

} // namespace ContextMenu
