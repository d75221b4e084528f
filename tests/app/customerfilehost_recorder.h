#pragma once

#include "app/customerfile.h"

#include <QStringList>

#include <functional>

// A main window stand-in that records what the file routines ask of it.
class RecordingHost : public CustomerFileHost
{
public:
    QStringList captions;
    QList<MenuMode> menus;
    QStringList progressCaptions;
    QList<int> percents;
    int fileFormUnloads = 0;
    int allFormUnloads = 0;
    int linkStateCloses = 0;
    int ipLinkOpens = 0;
    bool ipParametersComplete = false;
    std::function<void()> whileFormsUnload; // what a form does as it closes
    std::function<void()> whileAllFormsUnload; // the same at the end of the program

    ReadProgress readProgress() override
    {
        ReadProgress p;
        p.show = [this](const QString &caption) { progressCaptions << caption; };
        p.set = [this](int percent, const QString &) { percents << percent; };
        return p;
    }
    void setCaption(const QString &caption) override { captions << caption; }
    void menuConfig(MenuMode mode) override { menus << mode; }
    void unloadFileForms() override
    {
        ++fileFormUnloads;
        if (whileFormsUnload)
            whileFormsUnload();
    }
    void unloadAllForms() override
    {
        ++allFormUnloads;
        if (whileAllFormsUnload)
            whileAllFormsUnload();
    }
    void closeLinkState() override { ++linkStateCloses; }
    bool testParametreIP() override { return ipParametersComplete; }
    void openIpLink() override { ++ipLinkOpens; }
};
