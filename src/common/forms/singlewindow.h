#pragma once

#include "common/singleinstance.h"
#include "common/forms/windowplacement.h"

#include <utility>

// The one window of a kind that the program keeps open: opening it again
// brings the open one forward instead of making a second (the holding and
// forgetting are SingleInstance's).
//
//     static SingleWindow<FrmJumperReset> jumperReset;
//     jumperReset.open([] { return new FrmJumperReset; },
//                      [](FrmJumperReset *form) { form->Form_Load(); form->show(); });
template<typename Window>
class SingleWindow : public SingleInstance<Window>
{
public:
    // As load, the open window being shown and brought forward.
    template<typename Create, typename SetUp>
    Window *open(Create &&create, SetUp &&setUp)
    {
        if (Window *window = this->current()) {
            showInFront(window);
            return window;
        }
        return this->load(std::forward<Create>(create), std::forward<SetUp>(setUp));
    }
};
