/*
 * Stands in for the progress window by logging each call in order. Show, close, step and caption
 * go into events as prefixed strings, percents go into their own list, and shown follows show and
 * close so that isShown reports it.
 */
#pragma once

#include "common/writeprogress.h"

#include <QStringList>

// Records what the transfer asks of its progress window.
class RecordingProgress : public WriteProgress
{
public:
    QStringList events;
    QList<int> percents;
    bool shown = false;

    bool isShown() const override { return shown; }
    void show() override
    {
        shown = true;
        events << QStringLiteral("show");
    }
    void setStep(const QString &text) override { events << QStringLiteral("step ") + text; }
    void setCaption(const QString &text) override { events << QStringLiteral("caption ") + text; }
    void setPercent(int percent) override { percents << percent; }
    void close() override
    {
        shown = false;
        events << QStringLiteral("close");
    }
};
