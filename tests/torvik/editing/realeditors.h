#pragma once

// The real command, input-type and relay editors in place of the editing
// fixture's stand-in, and the installer's gestures on them: a right-click
// on a node and an entry of its menu, a choice in a list.

#include "editingfixture.h"

#include "torvik/editors/commandkinds.h"
#include "torvik/editors/forms/editorpictures.h"
#include "torvik/editors/forms/frmtorvikeditioncommande.h"
#include "torvik/editors/forms/frmtorvikeditionsortie.h"
#include "torvik/editors/forms/frmtorviktypezone.h"
#include "torvik/editors/forms/structureeditorlauncher.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <functional>

struct RealEditors
{
    RealEditors() { EditorLaunchers::install(&launcher); }
    StructureEditorLauncher launcher;
};

// Opens the window's menu by a gesture and chooses the entry from it;
// false when the menu does not offer it.
inline bool chooseFrom(const std::function<void()> &openMenu, ContextMenuEntry entry)
{
    bool offered = false;
    StructureWindowEditing::setMenuChooser([&](const QList<ContextMenuEntry> &entries) -> std::optional<ContextMenuEntry> {
        offered = entries.contains(entry);
        return offered ? std::optional<ContextMenuEntry>(entry) : std::nullopt;
    });
    openMenu();
    StructureWindowEditing::setMenuChooser({});
    return offered;
}

// Right-click on the node and choose the entry from its menu.
inline bool chooseFromMenu(EditingFixture &f, const QString &key, ContextMenuEntry entry)
{
    return chooseFrom(
        [&] {
            f.click(key);
            f.window->mouseReleased(Qt::RightButton);
        },
        entry);
}

// The menu key on the node selected now, and the entry from its menu.
inline bool chooseByMenuKey(EditingFixture &f, ContextMenuEntry entry)
{
    return chooseFrom([&] { f.window->contextMenuKey(); }, entry);
}

// The entries the window's menu offers on the node.
inline QList<ContextMenuEntry> menuOf(EditingFixture &f, const QString &key)
{
    QList<ContextMenuEntry> offered;
    StructureWindowEditing::setMenuChooser([&](const QList<ContextMenuEntry> &entries) {
        offered = entries;
        return std::optional<ContextMenuEntry>();
    });
    f.click(key);
    f.window->mouseReleased(Qt::RightButton);
    StructureWindowEditing::setMenuChooser({});
    return offered;
}

inline void pick(QComboBox *box, int itemData)
{
    const int at = box->findData(itemData);
    QVERIFY(at >= 0);
    box->setCurrentIndex(at);
    emit box->activated(at);
}

inline QComboBox *comboNamed(FrmTorvikEditionCommande *form, const QString &name)
{
    for (EditorList which : AllLists) {
        if (form->combo(which)->objectName() == name)
            return form->combo(which);
    }
    return nullptr;
}

// In the command editor: a kind, a condition or group of that kind's list
// (0: none), then OK.
inline void confirmKind(FrmTorvikEditionCommande *form, CommandKind kind, const QString &list = {}, int itemData = 0)
{
    QTest::mouseClick(form->pictures[int(kind)], Qt::LeftButton);
    if (!list.isEmpty()) {
        QComboBox *box = comboNamed(form, list);
        QVERIFY(box);
        pick(box, itemData);
    }
    QTest::mouseClick(form->CmdOk, Qt::LeftButton);
}
