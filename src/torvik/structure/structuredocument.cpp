/*
 * Loads the customer file into the structure tree. The terminal and relay names are read first
 * into the builder's lists, then the builder makes the skeleton and the construction passes, all
 * on one connection when one could be opened. Each name read is wrapped in its own trap, so a
 * failure there is reported under that step's name and the build still runs.
 */
#include "torvik/structure/structuredocument.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/variables.h"
#include "torvik/structure/nodekey.h"
#include "torvik/structure/structuretrap.h"

// m_path and m_tree are declared before m_builder, so both already exist when the builder takes a
// reference to the tree and a copy of the path.
StructureDocument::StructureDocument(QString customerFile)
    : m_path(std::move(customerFile))
    , m_builder(m_tree, m_path)
    , m_steps(m_path)
{
}

std::unique_ptr<DbConnection> StructureDocument::openForReading() const
{
    // An AppError from opening becomes nullptr rather than an exception, so load goes on and each
    // step opens the file itself and reports its own error.
    try {
        return std::make_unique<DbConnection>(m_path, DbConnection::Mode::ReadOnly);
    } catch (const AppError &) {
        return nullptr;
    }
}

void StructureDocument::load()
{
    // One connection serves the names and the whole construction: opening
    // the file costs more than reading the names.
    const std::unique_ptr<DbConnection> db = openForReading();
    load(db.get());
}

void StructureDocument::load(DbConnection *connection)
{
    // The names come before build, which shows NomBorne and NomRelais in the nodes' texts.
    InitialiseBorneFromBase(connection);
    InitialiseRelaisFromBase(connection);
    m_builder.setKeyNode(Variables::KeyNode != 0);
    m_builder.build(connection);
    // Highlighted only: no node click, so no context menu before a first click.
    if (StructureTree::Node root = m_tree.find(NodeKey::root(NodeKey::Section::Terminals)))
        m_tree.setSelected(root);
}

void StructureDocument::InitialiseBorneFromBase(DbConnection *db)
{
    StructureTrap::guard("InitialiseBorneFromBase", StructureTrap::Wording::Standard, [&] {
        readNames(db, QStringLiteral("BorneSurCarte"), QStringLiteral("NumBorne"), m_builder.NomBorne);
    });
}

void StructureDocument::InitialiseRelaisFromBase(DbConnection *db)
{
    StructureTrap::guard("InitialiseRelaisFromBase", StructureTrap::Wording::Standard, [&] {
        readNames(db, QStringLiteral("RelaisHelvan"), QStringLiteral("NumRelais"), m_builder.NomRelais);
    });
}

void StructureDocument::readNames(DbConnection *db, const QString &table, const QString &orderColumn,
                                  QStringList &names) const
{
    // Without a connection, the path overload reads the names on a connection of its own.
    if (db)
        StructureBuilder::readNames(*db, table, orderColumn, names);
    else
        StructureBuilder::readNames(m_path, table, orderColumn, names);
}
