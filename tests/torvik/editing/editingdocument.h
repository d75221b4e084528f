#pragma once

// A Torvik customer file with the steps a test describes, its installation
// tree built as the structure window builds it, the structure editing on
// it and a stand-in for the editors: the editing without any window.

#include "editorstandin.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"
#include "common/variables.h"
#include "torvik/editing/structureediting.h"
#include "torvik/structure/structuredocument.h"
#include "torvik/structure/torvikstate.h"

#include <QtTest>
#include <memory>

// Keys of the nodes the editing tests use most.
inline const QString Terminal2 = QStringLiteral("N004-000-002-000");
inline const QString Terminal3 = QStringLiteral("N004-000-003-000");
inline const QString Terminal5 = QStringLiteral("N004-000-005-000");
inline const QString ButtonsRoot = QStringLiteral("N000-002");

// What the editing tests do to a tree, whoever shows it.
class EditingScene
{
public:
    virtual ~EditingScene() = default;
    virtual StructureEditing &editing() = 0;
    virtual StructureTree &tree() = 0;
    virtual ProgramSteps &programSteps() = 0;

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
    QString shown() { return normalized(tree().dump()); }
    QString rebuilt() const
    {
        StructureDocument other(steps.path());
        other.builder().setMessageText(testMessage);
        other.load();
        return normalized(other.tree().dump());
    }
    // Whether the tree shown is the tree the rows build; the lines that
    // differ are printed.
    bool sameAsRebuilt()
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

protected:
    // The names and the lock a structure window starts with.
    void prepare(const QStringList &lines)
    {
        steps.use(lines);
        TorvikState::reset();
        Variables::NomGroupeCondition = {"", "Off1", "Off2", "Off3", "Off4", "Cond5", "Cond6", "Cond7", "Cond8"};
        Variables::NomGroupeTelerupteur = {"", "Tel1", "Tel2", "Tel3"};
    }
};

class EditingDocument : public EditingScene
{
public:
    void load(const QStringList &lines = {})
    {
        prepare(lines);
        m_editing.reset();
        m_document = std::make_unique<StructureDocument>(steps.path());
        m_document->builder().setMessageText(testMessage);
        m_document->load();
        m_editing = std::make_unique<StructureEditing>(m_document->tree(), m_document->programSteps(),
                                                       m_document->builder());
    }

    StructureEditing &editing() override { return *m_editing; }
    StructureTree &tree() override { return m_document->tree(); }
    ProgramSteps &programSteps() override { return m_document->programSteps(); }

private:
    std::unique_ptr<StructureDocument> m_document;
    std::unique_ptr<StructureEditing> m_editing;
};
