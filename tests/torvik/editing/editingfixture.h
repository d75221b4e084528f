#pragma once

// The editing scene in its structure window, loaded offscreen with the
// editing plugged in.

#include "editingdocument.h"
#include "torvik/editing/forms/structurewindowediting.h"
#include "torvik/structure/forms/frmtorvikstructure.h"

class EditingFixture : public EditingScene
{
public:
    void load(const QStringList &lines = {})
    {
        prepare(lines);
        form = std::make_unique<FrmTorvikStructure>();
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
    StructureWindowEditing *window = nullptr;
};
