#pragma once

// A Torvik customer file with the steps a test describes, its structure
// window loaded offscreen with the editing plugged in, and a stand-in for
// the editors.

#include "editorstandin.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"
#include "torvik/editing/forms/structurewindowediting.h"
#include "torvik/structure/torvikstate.h"
#include "torvik/structure/forms/frmtorvikstructure.h"
#include "common/variables.h"

#include <QtTest>
#include <memory>

class EditingFixture
{
public:
    EditingFixture() = default;

    void load(const QStringList &lines = {})
    {
        steps.use(lines);
        TorvikState::reset();
        Variables::NomGroupeCondition = {"", "Off1", "Off2", "Off3", "Off4", "Cond5", "Cond6", "Cond7", "Cond8"};
        Variables::NomGroupeTelerupteur = {"", "Tel1", "Tel2", "Tel3"};
        form = std::make_unique<FrmTorvikStructure>();
        form->builder().setMessageText(testMessage);
        auto plugin = std::make_unique<StructureWindowEditing>(*form);
        window = plugin.get();
        form->setEditing(std::move(plugin));
        form->Form_Load();
    }

    StructureEditing &editing() { return window->editing(); }
    StructureTree &tree() { return form->tree(); }
    ProgramSteps &programSteps() { return form->programSteps(); }

    void click(const QString &key) { editing().TrvStructure_NodeClick(tree().node(key)); }

    // Right-click on the node: the entries the menu offers.
    QList<ContextMenuEntry> rightClick(const QString &key)
    {
        click(key);
        return editing().TrvStructure_MouseUp(Qt::RightButton);
    }
    // Chooses an entry of the node's context menu; false when not offered.
    bool choose(const QString &key, ContextMenuEntry entry)
    {
        if (!rightClick(key).contains(entry))
            return false;
        editing().run(entry);
        return true;
    }

    // Adds a command on an input through the menu and the editor.
    void addCommand(const QString &inputKey, const QString &kind, int a = 0, int g = 0, const QString &keypad = {})
    {
        QVERIFY(choose(inputKey, ContextMenuEntry::MnuAjoutFonction));
        editors.confirmCommand(programSteps(), kind, a, g, keypad);
    }

    // The tree as shown, and as the construction builds it from the rows now.
    QString shown() const { return normalized(form->tree().dump()); }
    QString rebuilt() const
    {
        const bool libre = TorvikState::NavigationLibre;
        const QString locked = TorvikState::CleNoeudEnCours;
        FrmTorvikStructure other;
        other.builder().setMessageText(testMessage);
        other.Form_Load();
        TorvikState::NavigationLibre = libre;
        TorvikState::CleNoeudEnCours = locked;
        return normalized(other.tree().dump());
    }
    // Whether the tree shown is the tree the rows build; the lines that
    // differ are printed.
    bool sameAsRebuilt() const
    {
        const QStringList a = shown().split('\n');
        const QStringList b = rebuilt().split('\n');
        bool same = a.size() == b.size();
        for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
            if (a.value(i) != b.value(i)) {
                qWarning("shown:   %s\nrebuilt: %s", qPrintable(a.value(i)), qPrintable(b.value(i)));
                same = false;
                break;
            }
        }
        return same;
    }
    static QString normalized(QString dump) { return dump.remove(QStringLiteral(" open")); }

    TestEnvironment env;
    ScriptedPrompter prompter;
    StepFixture steps{env};
    EditorStandIn editors;
    std::unique_ptr<FrmTorvikStructure> form;
    StructureWindowEditing *window = nullptr;
};
