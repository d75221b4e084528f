#include "torvik/structure/structuredocument.h"

#include "common/variables.h"
#include "torvik/structure/nodekey.h"
#include "torvik/structure/structuretrap.h"
#include "torvik/structure/torvikstate.h"

StructureDocument::StructureDocument(QString customerFile)
    : m_path(std::move(customerFile))
    , m_builder(m_tree, m_path)
    , m_steps(m_path)
{
}

void StructureDocument::load()
{
    TorvikState::CleNoeudEnCours.clear();
    TorvikState::NavigationLibre = true;
    InitialiseBorneFromBase();
    InitialiseRelaisFromBase();
    m_builder.setKeyNode(Variables::KeyNode != 0);
    m_builder.build();
    // Highlighted only: no node click, so no context menu before a first click.
    if (StructureTree::Node root = m_tree.find(NodeKey::root(NodeKey::Section::Terminals)))
        m_tree.setSelected(root);
}

void StructureDocument::InitialiseBorneFromBase()
{
    StructureTrap::guard("InitialiseBorneFromBase", StructureTrap::Wording::Standard, [&] {
        StructureBuilder::readNames(m_path, QStringLiteral("BorneSurCarte"), QStringLiteral("NumBorne"),
                                    m_builder.NomBorne);
    });
}

void StructureDocument::InitialiseRelaisFromBase()
{
    StructureTrap::guard("InitialiseRelaisFromBase", StructureTrap::Wording::Standard, [&] {
        StructureBuilder::readNames(m_path, QStringLiteral("RelaisHelvan"), QStringLiteral("NumRelais"),
                                    m_builder.NomRelais);
    });
}
