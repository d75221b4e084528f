#pragma once

#include "helvan/progresswindow.h"

// The connected mode's waiting window FrmMessage behind the routines'
// ProgressWindow.
class FrmMessageProgress : public ProgressWindow
{
public:
    void open(const QString &message) override;
    void advance(int n) override;
    void close() override;

    static FrmMessageProgress &instance();
};
