#pragma once

#include "app/customerfile.h"

class MDIPrincipale;

// The customer-file routines on the real main window: the read-progress
// window, the caption, the menus, the forms, the status bar and the IP link.
class MainWindowFileHost : public CustomerFileHost
{
public:
    explicit MainWindowFileHost(MDIPrincipale &window)
        : m_window(window)
    {
    }

    ReadProgress readProgress() override;
    void setCaption(const QString &caption) override;
    void menuConfig(MenuMode mode) override;
    void unloadFileForms() override;
    void unloadAllForms() override;
    void closeLinkState() override;
    bool testParametreIP() override;
    void openIpLink() override;
    void setBusy(bool busy) override;
    std::optional<QString> askNewName() override;

private:
    MDIPrincipale &m_window;
};
