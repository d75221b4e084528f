#pragma once

#include "app/menumode.h"
#include "common/controllerkind.h"

#include <QHash>
#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;

// The main window: the multi-document area, the status bar and the menu
// tree of both controller kinds. Its load (MDIForm_Load) runs the start-up
// sequence; its close runs the shutdown.
class MDIPrincipale : public QMainWindow
{
    Q_OBJECT

public:
    // Why the window closes, as its query-unload learns it.
    enum class UnloadMode {
        ControlMenu, // the user: close box or window menu
        FromCode,    // the quit menu, the port set-up, start-up without a technician
        SessionEnd,  // the desktop session is ending
    };

    explicit MDIPrincipale(QWidget *parent = nullptr);
    ~MDIPrincipale() override;

    // The main window while it exists.
    static MDIPrincipale *instance();

    // Runs the start-up sequence. False when the program has ended during
    // it (second instance, no template, no port, no technician).
    bool MDIForm_Load();
    // Status panel 1 and the panel widths; runs at each activation.
    void MDIForm_Activate();
    // True cancels the close (it never does).
    bool MDIForm_QueryUnload(UnloadMode mode);
    // Unloads every form and ends the program.
    void MDIForm_Unload();
    // Closes the main window from code: no customer-file close runs.
    void unloadFromCode();
    // Ends the program at once, without any unload (start-up refusals).
    void endAtOnce();
    // Whether the program has ended.
    bool ended() const { return m_ended; }

    // Shows a form inside the MDI area, not modal.
    void showMdiChild(QWidget *form);
    QMdiArea *mdiArea() const { return m_mdiArea; }

    // Visible menus and their captions for one of the four modes (each
    // controller kind with and without an open customer file); None shows
    // every menu.
    void MenuConfig(MenuMode mode);

    // Environment (controller kind) and language switches.
    void setEnvironment(ControllerKind kind);
    void checkEnvironmentMenu();
    void ChangeLangue(qint16 langue);
    void checkLanguageMenu();

    // A menu entry by its name ("MnuFichier", "MnuQuitter", ...); the
    // entries of menus with sub-entries are their menuAction().
    QAction *menu(const QString &name) const;
    QStringList menuNames() const { return m_menuOrder; }

    // Status bar panels 1..5.
    QLabel *panel(int number) const;
    QStatusBar *StatusBar1() const;

signals:
    // The program has ended: the event loop should stop.
    void programEnded();

public slots:
    void MnuCreerFichier_Click();
    void MnuOuvrirFichier_Click();
    void MnuEnvironnementHelvan_Click();
    void MnuEnvironnementTorvik_Click();
    void MnuQuitter_Click();
    void MnuHelvanConnecte_Click();
    void MnUQelAudio_Click();
    void MnuStructure_Click();
    void MnuConfigGroupeTelerupteur_Click();
    void MnuConfigGroupe_Click();
    void MnuNommerBorneTorvik_Click();
    void MnuNommerRelais_Click();
    void MnuInterrogeBusRS485_Click();
    void MnuTestBorneTorvik_Click();
    void MnuTestRelaisHelvan_Click();
    void MnuEcrireTorvik_Click();
    void MnuGestionCom_Click();
    void MnuE_Click();
    void MnuF_Click();
    void MnuNl_Click();
    void MnuD_Click();
    // A programming transfer starts (true) or has ended (false).
    void setTransferRunning(bool running);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QMenu *addMenu(const char *name, const QString &caption, int number);
    QMenu *addSubMenu(QMenu *parent, const char *name, const QString &caption, int number);
    QMenu *registerMenu(QMenu *menu, const char *name, int number);
    QAction *addEntry(QMenu *parent, const char *name, const QString &caption, int number);
    void addSeparator(QMenu *parent, const char *name);
    void buildMenus();
    void buildStatusBar();
    void updateClock();
    // The customer file's exit: archives and closes the open file.
    bool ProcessDeSortie();

    QMdiArea *m_mdiArea = nullptr;
    QHash<QString, QAction *> m_menus;
    QStringList m_menuOrder;
    QLabel *m_panels[5] = {};
    QTimer *m_clock = nullptr;
    UnloadMode m_pendingMode = UnloadMode::ControlMenu;
    bool m_modeForced = false;
    bool m_unloading = false;
    bool m_ended = false;
    bool m_transferRunning = false;
    bool m_closeAfterTransfer = false;
};

// The menu configuration applied to the main window, for callers outside it
// (customer-file creation and opening).
void MenuConfig(MenuMode mode);
