/*
 * Builds the read and write progress windows and the AttenteLit and AttenteEcrit functions that
 * drive them. Each window type has one static SingleWindow holder. load() shows a loaded window
 * again, or creates, translates, sizes, centres and shows a new one, and does nothing without a
 * widget application. Every setter looks the window up anew and is skipped when none is loaded.
 * unload() closes the window and marks it unloaded at once.
 */
#include "common/forms/frmattente.h"
#include "common/forms/widgetui.h"

#include "common/conversions.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "common/unloadedforms.h"
#include "common/forms/singlewindow.h"
#include "common/forms/windowplacement.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// The customize hint with only the title hint gives a title bar without the default buttons, and
// the window is kept above other windows.
constexpr Qt::WindowFlags ProgressFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint;

QLabel *centredLabel(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QProgressBar *progressBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("bar"));
    // The range is 0 to 100 so that a percentage maps directly; QProgressBar ignores values
    // outside it.
    bar->setRange(0, 100);
    bar->setValue(0);
    // The percentage is written in Label2 instead.
    bar->setTextVisible(false);
    return bar;
}

// One loaded instance per window kind.
template<typename Form>
SingleWindow<Form> &loaded()
{
    // There is one holder per Form type, shared by every call in the process.
    static SingleWindow<Form> form;
    return form;
}

template<typename Form>
Form *instance()
{
    return loaded<Form>().current();
}

template<typename Form>
Form *load()
{
    if (!WidgetUi::widgetsAvailable())
        return nullptr;
    // An already loaded window is only shown again, and its texts stay.
    if (Form *form = instance<Form>()) {
        form->show();
        return form;
    }
    return loaded<Form>().load([] { return new Form; },
                               [](Form *form) {
                                   // The window is deleted when closed, so a closed window is
                                   // never reused.
                                   form->setAttribute(Qt::WA_DeleteOnClose);
                                   TraduitForm(form);
                                   // The layout is activated first so that adjustSize measures the
                                   // widgets' real sizes.
                                   form->layout()->activate();
                                   form->adjustSize();
                                   centreOnScreen(form);
                                   form->show();
                                   // Once more with the frame the window system gave it.
                                   centreOnScreen(form);
                               });
}

template<typename Form>
void unload()
{
    if (QPointer<Form> form = instance<Form>()) {
        form->closeByProgram();
        // Forgotten at once: the next show() loads a fresh window even
        // before the deferred deletion has run.
        UnloadedForms::markUnloaded(form);
    }
}

template<typename Form>
void setValue(int percent, const QString &suffix)
{
    if (Form *form = instance<Form>()) {
        form->bar->setValue(percent);
        // With the default suffix, 42 shows as "42%".
        form->Label2->setText(QString::number(percent) + suffix);
        form->repaint();
    }
}

template<typename Form>
void setCaption(const QString &caption)
{
    if (Form *form = instance<Form>())
        form->setWindowTitle(caption);
}

} // namespace

FrmAttenteLit::FrmAttenteLit(QWidget *parent)
    : ProgressDialog(parent, ProgressFlags)
{
    setObjectName(QStringLiteral("FrmAttenteLit"));
    Translation::setTag(this, 58);
    Conversions::markAsForm(this);
    bar = progressBar(this);
    // The "100%" text stays until the first setValue replaces it.
    Label2 = centredLabel(QStringLiteral("100%"), this, "Label2");
    Label1 = centredLabel(QStringLiteral("Informations lues"), this, "Label1");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(Label2);
    layout->addWidget(Label1);
    setFixedWidth(twips(4680));
    setMinimumHeight(twips(1005));
}

FrmAttenteEcrit::FrmAttenteEcrit(QWidget *parent)
    : ProgressDialog(parent, ProgressFlags)
{
    setObjectName(QStringLiteral("FrmAttenteEcrit"));
    Translation::setTag(this, 50);
    Conversions::markAsForm(this);
    LblEtape = centredLabel(QString(), this, "LblEtape");
    QFont bold = LblEtape->font();
    bold.setBold(true);
    LblEtape->setFont(bold);
    bar = progressBar(this);
    Label2 = centredLabel(QStringLiteral("100%"), this, "Label2");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LblEtape);
    layout->addWidget(bar);
    layout->addWidget(Label2);
    setFixedWidth(twips(8220));
    setMinimumHeight(twips(1560));
}

namespace AttenteLit {

FrmAttenteLit *form()
{
    return instance<FrmAttenteLit>();
}

void show()
{
    load<FrmAttenteLit>();
}

// The global qualifier reaches the template above; unqualified, the call would find this function
// instead.
void setCaption(const QString &caption)
{
    ::setCaption<FrmAttenteLit>(caption);
}

void setText(const QString &text)
{
    if (FrmAttenteLit *f = form())
        f->Label1->setText(text);
}

void setTextVisible(bool visible)
{
    if (FrmAttenteLit *f = form())
        f->Label1->setVisible(visible);
}

void setValue(int percent, const QString &suffix)
{
    ::setValue<FrmAttenteLit>(percent, suffix);
}

void close()
{
    unload<FrmAttenteLit>();
}

} // namespace AttenteLit

namespace AttenteEcrit {

FrmAttenteEcrit *form()
{
    return instance<FrmAttenteEcrit>();
}

void show()
{
    load<FrmAttenteEcrit>();
}

void setCaption(const QString &caption)
{
    ::setCaption<FrmAttenteEcrit>(caption);
}

void setStep(const QString &text)
{
    if (FrmAttenteEcrit *f = form()) {
        f->LblEtape->setText(text);
        // The window is repainted at once, as setValue does, so the new step shows while the work
        // runs.
        f->repaint();
    }
}

void setValue(int percent, const QString &suffix)
{
    ::setValue<FrmAttenteEcrit>(percent, suffix);
}

void close()
{
    unload<FrmAttenteEcrit>();
}

} // namespace AttenteEcrit
