#pragma once

#include "common/forms/progressdialog.h"

class QLabel;
class QProgressBar;

// The two progress windows that stay on top of everything while a long
// operation runs. They compute nothing: their users drive them through the
// AttenteLit and AttenteEcrit functions below, which plain classes may call
// freely (without a widget application they do nothing).

// Read progress: unzipping, zipping and upgrading a customer file.
class FrmAttenteLit : public ProgressDialog
{
    Q_OBJECT

public:
    explicit FrmAttenteLit(QWidget *parent = nullptr);

    QProgressBar *bar;
    QLabel *Label2; // the percentage
    QLabel *Label1; // "Informations lues"
};

// Write progress: tree building, programming transfer, audio transfer.
class FrmAttenteEcrit : public ProgressDialog
{
    Q_OBJECT

public:
    explicit FrmAttenteEcrit(QWidget *parent = nullptr);

    QLabel *LblEtape; // the step
    QProgressBar *bar;
    QLabel *Label2; // the percentage
};

// Each window is loaded at most once at a time. show() loads it when it is
// not loaded (translated, topmost, centred on the screen, visible); close()
// unloads it, so that the next show() starts again from the built-in texts.
// setValue() sets the bar and writes the percentage followed by the suffix
// into Label2, then repaints the window so it follows the work without
// letting other events run.
namespace AttenteLit {
FrmAttenteLit *form(); // nullptr when not loaded
void show();
void setCaption(const QString &caption);
void setText(const QString &text); // Label1
void setTextVisible(bool visible);  // Label1
void setValue(int percent, const QString &suffix = QStringLiteral("%"));
void close();
} // namespace AttenteLit

namespace AttenteEcrit {
FrmAttenteEcrit *form();
void show();
void setCaption(const QString &caption);
void setStep(const QString &text); // LblEtape
void setValue(int percent, const QString &suffix = QStringLiteral("%"));
void close();
} // namespace AttenteEcrit
