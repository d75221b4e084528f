#pragma once

#include "common/controllerkind.h"
#include "common/programfolder.h"
#include "common/variables.h"
#include "customerfilehost_recorder.h"
#include "customerfixture.h"
#include "scriptedprompter.h"
#include "testenvironment.h"

// One program run for the customer-file tests: scratch folders with the
// template in place, a scripted prompter, a recording main window, and the
// controller kind the menus follow.
struct CustomerSession
{
    TestEnvironment env;
    ScriptedPrompter prompter;
    RecordingHost host;
    explicit CustomerSession(ControllerKind kind)
    {
        CustomerFixture::ensureTemplate(env);
        Variables::GlobalMode = kind;
    }
    QString folder() const { return ProgramFolder::customerFolder(); }
};
