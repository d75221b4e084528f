#pragma once

#include "app/customerfile.h"
#include "common/database.h"
#include "common/variables.h"
#include "customerfixture.h"
#include "customersession.h"

#include <QByteArray>
#include <QDir>
#include <QRandomGenerator>
#include <QStringList>
#include <QtTest>

// One program run of the fault tests: a Helvan customer file "Dupont",
// opened and closed through the main window's menus.
struct FaultSession : CustomerSession
{
    FaultSession()
        : CustomerSession(ControllerKind::Helvan)
    {
    }
    QString archive() const { return folder() + "Dupont.min"; }
    QString working() const { return folder() + "Dupont.mmi"; }

    // Dupont.min holds "archived"; when edited, the open file holds "latest".
    void prepare(bool leaveOpen, int padding = 0)
    {
        prompter.answerInput(QString("Dupont"));
        MnuCreerFichier_Click(host);
        CustomerFixture::mark(working(), "archived");
        if (padding > 0) {
            DbConnection c(working());
            QByteArray noise(padding, Qt::Uninitialized);
            QRandomGenerator gen(7);
            for (char &b : noise)
                b = char(gen.bounded(256));
            // In a table the file has: a file with tables of its own is refused.
            c.exec("INSERT INTO [QelAu_Nom] ([AdresseQel], [Nom]) VALUES (0, ?)", {noise});
        }
        ProcessDeSortie(host);
        restart();
        if (leaveOpen) {
            open(archive());
            QCOMPARE(Variables::CheminFichierClient, working());
            CustomerFixture::mark(working(), "latest");
        }
        prompter.messages.clear();
        prompter.inputPrompts.clear();
        prompter.fileDialogs.clear();
    }
    void open(const QString &path)
    {
        prompter.answerFile(path);
        MnuOuvrirFichier_Click(host);
    }
    // The three ways a close runs: at the exit, before a create, before an open.
    static QStringList closeKinds() { return {"exit", "create", "open"}; }
    void closeBy(const QString &kind)
    {
        if (kind == "exit")
            ProcessDeSortie(host);
        else if (kind == "create")
            MnuCreerFichier_Click(host);
        else
            MnuOuvrirFichier_Click(host);
    }
    // A new run of the program: nothing open, nothing cached.
    void restart()
    {
        for (const QString &f : QDir(folder()).entryList(QDir::Files | QDir::Hidden))
            Database::releaseFile(folder() + f);
        Variables::CheminFichierClient.clear();
        Variables::NomFichierClient.clear();
    }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QStringList scratchFiles() const
    {
        QStringList left;
        for (const QString &f : files())
            if (f.startsWith('.') || f.contains(".mdb") || f.endsWith("-journal"))
                left << f;
        return left;
    }
    // Files kept under a dated name ("Dupont 2026-12-14 093712.mmi").
    QStringList keptCopies() const
    {
        return QDir(folder()).entryList({"Dupont *.mmi"}, QDir::Files, QDir::Name);
    }
};
