/*
 * Keeps at most one waiting window in a function-local SingleWindow. Static functions act on
 * whichever window is loaded; when none is, they do nothing or return nullptr or -1. show creates
 * the window once, with delete-on-close, and centres it. setMessage and advance update its label
 * and bar. close shuts it as the program, which ProgressDialog requires, and forgets it at once.
 */
#include "common/forms/frmmessage.h"
#include "common/forms/widgetui.h"

#include "common/conversions.h"
#include "common/prompter.h"
#include "common/unloadedforms.h"
#include "common/forms/singlewindow.h"
#include "common/forms/windowplacement.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace {

// Being a function-local static, the holder is built on first use.
SingleWindow<FrmMessage> &loaded()
{
    static SingleWindow<FrmMessage> form;
    return form;
}

} // namespace

FrmMessage::FrmMessage(QWidget *parent)
    : ProgressDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmMessage"));
    // The caption carries no message number: it is never translated.
    setWindowTitle(Prompter::programTitle());
    setFixedSize(twips(8265), twips(1215));

    LblMessage1 = new QLabel(this);
    LblMessage1->setObjectName(QStringLiteral("LblMessage1"));
    LblMessage1->setAlignment(Qt::AlignCenter);
    LblMessage1->setGeometry(twips(120), twips(360), twips(7935), twips(375));

    PrgBar = new QProgressBar(this);
    PrgBar->setObjectName(QStringLiteral("PrgBar"));
    PrgBar->setRange(0, 100);
    PrgBar->setValue(0);
    PrgBar->setTextVisible(false);
    PrgBar->setGeometry(twips(120), twips(840), twips(8055), twips(135));
}

FrmMessage *FrmMessage::form()
{
    return loaded().current();
}

FrmMessage *FrmMessage::show()
{
    // Without a widget application, nothing is created and callers get nullptr.
    if (!WidgetUi::widgetsAvailable())
        return nullptr;
    // The set-up lambda applies to a newly created window: it deletes itself when closed, is
    // marked as a form and is centred.
    FrmMessage *form = loaded().load([] { return new FrmMessage; },
                                     [](FrmMessage *form) {
                                         form->setAttribute(Qt::WA_DeleteOnClose);
                                         Conversions::markAsForm(form);
                                         centreOnScreen(form);
                                     });
    // Qualified because the static show hides QDialog::show. It returns at once, without waiting.
    form->QDialog::show();
    form->raise();
    return form;
}

void FrmMessage::setMessage(const QString &text)
{
    if (FrmMessage *f = form()) {
        QFont font = f->LblMessage1->font();
        font.setPointSize(12);
        font.setBold(true);
        f->LblMessage1->setFont(font);
        f->LblMessage1->setText(text);
    }
}

void FrmMessage::advance(int n)
{
    FrmMessage *f = form();
    if (!f || n <= 0)
        return;
    // With n = 3 the step is 33. From 66 the bar reaches 99. On the next call 99 > 67, so the bar
    // is reset to 0 and then set to 33.
    const int step = 100 / n;
    if (f->PrgBar->value() > 100 - step)
        f->PrgBar->setValue(0);
    f->PrgBar->setValue(f->PrgBar->value() + step);
}

int FrmMessage::value()
{
    FrmMessage *f = form();
    return f ? f->PrgBar->value() : -1;
}

void FrmMessage::close()
{
    if (QPointer<FrmMessage> form = loaded().current()) {
        // closeByProgram closes inside a program-close scope, which ProgressDialog lets through.
        form->closeByProgram();
        // Forgotten at once, so that TestFormChargee no longer finds it and
        // the next show() starts afresh even before the deferred deletion.
        UnloadedForms::markUnloaded(form);
    }
}
