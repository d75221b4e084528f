#pragma once

#include "torvik/structure/programsteps.h"
#include "torvik/structure/structurebuilder.h"
#include "torvik/structure/structuretree.h"

#include <QString>
#include <QStringList>

#include <memory>

class DbConnection;

// The installation of the open Torvik customer file as the structure
// window edits it: the tree, the program steps it stands for, and the
// construction that builds the one from the other. The window is a view
// of it; tests work on it without any window.
class StructureDocument
{
public:
    explicit StructureDocument(QString customerFile);

    const QString &path() const { return m_path; }
    StructureTree &tree() { return m_tree; }
    StructureBuilder &builder() { return m_builder; }
    ProgramSteps &programSteps() { return m_steps; }

    // Builds the tree afresh from the steps: the terminal and relay names,
    // the skeleton and the construction passes, the terminals' root
    // selected (no node clicked yet).
    void load();
    // The same on a read-only connection that the caller opened (nullptr:
    // each step opens its own).
    void load(DbConnection *connection);
    // A read-only connection to the customer file for a load and what
    // follows it; nullptr when the file cannot be opened, which each step
    // then reports as its own error.
    std::unique_ptr<DbConnection> openForReading() const;

    // The terminal and relay names, read on the given connection (nullptr:
    // one of their own).
    void InitialiseBorneFromBase(DbConnection *db = nullptr);
    void InitialiseRelaisFromBase(DbConnection *db = nullptr);

private:
    void readNames(DbConnection *db, const QString &table, const QString &orderColumn, QStringList &names) const;

    QString m_path;
    StructureTree m_tree;
    StructureBuilder m_builder;
    ProgramSteps m_steps;
};
