/*
 * Swaps the link kind to Usb and takes the link gate for one action's lifetime, through a
 * function-local static gate pointer that tests may replace.
 */
#include "ostrel/moduleactionframe.h"

#include "common/variables.h"
#include "link/accesrs485.h"

namespace {
ModuleActionFrame::Gate &gate()
{
    static ModuleActionFrame::Gate current = &AccesRS485;
    return current;
}
} // namespace

void ModuleActionFrame::setGate(Gate g)
{
    gate() = g ? g : &AccesRS485;
}

ModuleActionFrame::ModuleActionFrame()
    : m_savedLinkKind(Variables::TypeCom)
{
    Variables::TypeCom = LinkKind::Usb;
    m_taken = gate()(1);
}

ModuleActionFrame::~ModuleActionFrame()
{
    release();
    Variables::TypeCom = m_savedLinkKind;
}

void ModuleActionFrame::release()
{
    if (!m_taken)
        return;
    // Cleared before the call so the destructor never releases twice.
    m_taken = false;
    gate()(0);
}
