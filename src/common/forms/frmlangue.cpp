/*
 * Builds the first-start language dialog: four grid rows, each pairing a flag painted at run time
 * with a radio button whose text is written in that option's own language, and an OK button below
 * them. The flags are drawn into 30 by 20 pixmaps by stripes and unionFlag, so no image files are
 * read. OK turns the checked option into a language number, stores it in Variables::Langue and the
 * Language setting, then accepts. Because reject is overridden to do nothing, Escape and the close
 * request leave the dialog open.
 */
#include "common/forms/frmlangue.h"

#include "common/conversions.h"
#include "common/settings.h"
#include "common/variables.h"
#include "common/forms/windowplacement.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int FlagWidth = 30;
constexpr int FlagHeight = 20;

// Each of the n colours gets a band FlagWidth / n wide, plus one pixel so integer division leaves
// no gap. For three vertical bands the starts are 0, 10 and 20, each 11 wide. For three horizontal
// bands the starts are 0, 6 and 13, each 7 wide.
QPixmap stripes(const QList<QColor> &colours, Qt::Orientation orientation)
{
    QPixmap flag(FlagWidth, FlagHeight);
    QPainter p(&flag);
    const int n = int(colours.size());
    for (int i = 0; i < n; ++i) {
        if (orientation == Qt::Vertical)
            p.fillRect(QRect(i * FlagWidth / n, 0, FlagWidth / n + 1, FlagHeight), colours.at(i));
        else
            p.fillRect(QRect(0, i * FlagHeight / n, FlagWidth, FlagHeight / n + 1), colours.at(i));
    }
    return flag;
}

// The layers are painted in order, each over the last: background, wide white diagonals, narrow
// coloured diagonals, the white cross, then the coloured cross.
QPixmap unionFlag()
{
    QPixmap flag(FlagWidth, FlagHeight);
    flag.fill(QColor(0x01, 0x21, 0x69));
    QPainter p(&flag);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5));
    p.drawLine(0, 0, FlagWidth, FlagHeight);
    p.drawLine(0, FlagHeight, FlagWidth, 0);
    p.setPen(QPen(QColor(0xC8, 0x10, 0x2E), 2));
    p.drawLine(0, 0, FlagWidth, FlagHeight);
    p.drawLine(0, FlagHeight, FlagWidth, 0);
    // The white bar spans x 11 to 18. The coloured bar drawn over it spans 13 to 16, leaving two
    // white pixels on each side.
    p.fillRect(QRect(FlagWidth / 2 - 4, 0, 8, FlagHeight), Qt::white);
    p.fillRect(QRect(0, FlagHeight / 2 - 4, FlagWidth, 8), Qt::white);
    p.fillRect(QRect(FlagWidth / 2 - 2, 0, 4, FlagHeight), QColor(0xC8, 0x10, 0x2E));
    p.fillRect(QRect(0, FlagHeight / 2 - 2, FlagWidth, 4), QColor(0xC8, 0x10, 0x2E));
    return flag;
}

// The object name set here lets the label be found by name, like the widgets of the other forms.
QLabel *flagLabel(const QPixmap &pixmap, QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(pixmap);
    return label;
}

QRadioButton *option(const QString &text, QWidget *parent, const char *name)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

// With CustomizeWindowHint, only the hints listed are shown: a title bar with no close button.
FrmLangue::FrmLangue(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmLangue"));
    setWindowTitle(QStringLiteral("Language"));
    setModal(true);
    Conversions::markAsForm(this);

    Image1 = flagLabel(unionFlag(), this, "Image1");
    OptE = option(QStringLiteral("Choice your language."), this, "OptE");
    Image2 = flagLabel(stripes({QColor(0x00, 0x55, 0xA4), Qt::white, QColor(0xEF, 0x41, 0x35)}, Qt::Vertical), this,
                       "Image2");
    OptF = option(QStringLiteral("Choisissez votre langue."), this, "OptF");
    Image3 = flagLabel(stripes({QColor(0xAE, 0x1C, 0x28), Qt::white, QColor(0x21, 0x46, 0x8B)}, Qt::Horizontal), this,
                       "Image3");
    OptNL = option(QStringLiteral("Kiest uw taal."), this, "OptNL");
    Image4 = flagLabel(stripes({Qt::black, QColor(0xDD, 0x00, 0x00), QColor(0xFF, 0xCE, 0x00)}, Qt::Horizontal), this,
                       "Image4");
    OptD = option(QStringLiteral("Wählen sie ihre sprache aus"), this, "OptD");
    CmdOk = new QPushButton(QStringLiteral("O.K."), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->setDefault(true);

    auto *grid = new QGridLayout(this);
    // Each pair fills one row, with the flag in column 0 and the option in column 1. The OK button
    // then goes on row rows.size(), here 4, spanning both columns.
    const QList<QPair<QLabel *, QRadioButton *>> rows = {{Image1, OptE}, {Image2, OptF}, {Image3, OptNL}, {Image4, OptD}};
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows.at(row).first, row, 0);
        grid->addWidget(rows.at(row).second, row, 1);
    }
    grid->addWidget(CmdOk, int(rows.size()), 0, 1, 2, Qt::AlignHCenter);
    // SetFixedSize makes the dialog take the layout's size and keeps it from being resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Applies the layout now, so the dialog has its fixed size from construction on.
    grid->activate();
    // English is checked from the start, so OK always finds one option set.
    OptE->setChecked(true);
    connect(CmdOk, &QPushButton::clicked, this, &FrmLangue::CmdOk_Click);
}

void FrmLangue::CmdOk_Click()
{
    // The value stays 2 unless another option is checked. French gives 1, German 3 and Dutch 4, so
    // the numbers do not follow the row order.
    qint16 langue = 2;
    if (OptF->isChecked())
        langue = 1;
    else if (OptNL->isChecked())
        langue = 4;
    else if (OptD->isChecked())
        langue = 3;
    Variables::Langue = langue;
    // Written as decimal text, so the choice is kept for later starts.
    Settings::write(SettingsKeys::Language, QString::number(langue));
    accept();
}

void FrmLangue::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog after the base class has handled the show.
    centreOnScreen(this);
}
