#pragma once

#include "common/unloadedforms.h"

#include <QPointer>
#include <utility>

// The one object of a kind that the program keeps loaded (a form, with or
// without a window): loading it again finds the loaded one instead of making
// a second. The object is held by a guarded pointer, so that it is forgotten
// when it is deleted, and one marked unloaded (UnloadedForms) no longer
// counts though its deletion is still pending: the next load makes a new one.
// Windows use SingleWindow (common/forms/singlewindow.h), which also brings
// the open window forward.
template<typename Form>
class SingleInstance
{
public:
    // The loaded object; nullptr when none was made, or it was deleted or
    // unloaded.
    Form *current() const
    {
        Form *form = m_form.data();
        return form && !UnloadedForms::isUnloaded(form) ? form : nullptr;
    }

    // The object held, also once unloaded while its deletion is pending (for
    // whoever must wait for it to go).
    Form *held() const { return m_form.data(); }

    // The loaded object as it is; when there is none, a new one from
    // create(), held at once, then set up by setUp(form) (its load, and its
    // placement and showing when it shows). While setUp runs the new object
    // is the current one, so that a load asked meanwhile (setUp may wait on
    // the bus) finds it rather than making another. nullptr when the object
    // was deleted or unloaded during its set-up.
    template<typename Create, typename SetUp>
    Form *load(Create &&create, SetUp &&setUp)
    {
        if (Form *form = current())
            return form;
        Form *form = std::forward<Create>(create)();
        m_form = form;
        std::forward<SetUp>(setUp)(form);
        return current();
    }

    // Holds an object made by other means as the loaded one.
    void hold(Form *form) { m_form = form; }
    // Forgets the object when it is the one held.
    void release(const Form *form)
    {
        if (m_form == form)
            m_form.clear();
    }

private:
    QPointer<Form> m_form;
};
