#pragma once

#include "common/writeprogress.h"

// The shared write-progress window (FrmAttenteEcrit) behind the
// write-progress interface.
class WriteProgressWindow : public WriteProgress
{
public:
    bool isShown() const override;
    void show() override;
    void setStep(const QString &text) override;
    void setCaption(const QString &text) override;
    void setPercent(int percent) override;
    void close() override;
};
