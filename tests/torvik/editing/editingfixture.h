#pragma once

// The editing scene in its structure window, loaded offscreen with the
// editing plugged in.

#include "editingdocument.h"
#include "torvik/editing/forms/structurewindowediting.h"
#include "torvik/structure/forms/frmtorvikstructure.h"
#include "torvik/structure/forms/structuretreeview.h"

#include <QAbstractItemModelTester>

class EditingFixture : public EditingScene
{
public:
    void load(const QStringList &lines = {})
    {
        prepare(lines);
        tester.reset();
        form = std::make_unique<FrmTorvikStructure>();
        // Every load and edit through the window keeps Qt's model contract.
        tester = std::make_unique<QAbstractItemModelTester>(form->TrvStructure->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        form->builder().setMessageText(testMessage);
        auto plugin = std::make_unique<StructureWindowEditing>(*form);
        window = plugin.get();
        form->setEditing(std::move(plugin));
        form->Form_Load();
    }

    StructureEditing &editing() override { return window->editing(); }
    StructureTree &tree() override { return form->tree(); }
    ProgramSteps &programSteps() override { return form->programSteps(); }

    std::unique_ptr<FrmTorvikStructure> form;
    std::unique_ptr<QAbstractItemModelTester> tester; // goes before the form
    StructureWindowEditing *window = nullptr;
};
